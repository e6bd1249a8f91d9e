// The default message loader over the translation files of resources/: each file is read once
// per process and kept, since translations change only with a new installation.
#include "outside/message_loader.h"

#include <map>
#include <mutex>
#include <stdexcept>

#include "foundation/vocabulary.h"
#include "outside/message_resource.h"

namespace davuz::outside {
namespace {

/// ERROR_FILE_NOT_FOUND as an HRESULT: the resource of that name and language is not there.
constexpr int32_t kResourceNotFound = foundation::Hr(0x80070002);

/// The translation files read so far, by path. Process-wide; entries are never changed.
std::shared_ptr<const MessageResource> ReadResource(const std::string& path) {
  static std::mutex mutex;
  static std::map<std::string, std::shared_ptr<const MessageResource>> by_path;
  std::lock_guard lock(mutex);
  auto found = by_path.find(path);
  if (found != by_path.end()) return found->second;
  auto resource = std::make_shared<const MessageResource>(path);
  by_path.emplace(path, resource);
  return resource;
}

class ResourceMessageLoader final : public MessageLoader {
 public:
  std::string LoadString(std::string_view key) override {
    if (!resource_ || loaded_base_ != ResFileBaseName() || loaded_language_ != LanguageID()) Load();
    std::optional<std::string> translation = resource_->Find(key);
    return translation ? *translation : std::string(key);
  }

  void Unload() override { resource_.reset(); }

 private:
  void Load() {
    if (ResFileBaseName() != MessageResource::kBaseName) {
      throw ComError(kResourceNotFound, kMessageLoaderProgId,
                     "Message resource not found: " + ResFileBaseName());
    }
    try {
      resource_ = ReadResource(MessageResource::ResourcePath(LanguageID()));
    } catch (const std::exception& e) {
      throw ComError(kResourceNotFound, kMessageLoaderProgId, e.what());
    }
    loaded_base_ = ResFileBaseName();
    loaded_language_ = LanguageID();
  }

  std::shared_ptr<const MessageResource> resource_;
  std::string loaded_base_;
  std::string loaded_language_;
};

}  // namespace

std::shared_ptr<platform::Component> CreateResourceMessageLoader() {
  return std::make_shared<ResourceMessageLoader>();
}

}  // namespace davuz::outside
