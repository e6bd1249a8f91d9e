// The message loader "Z5OZIRADUZI.Loader": finds the translation of a Simplified Chinese message
// key in the resource files of one language. The localizer makes one per translated message.
#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <utility>

#include "platform/component.h"

namespace davuz::outside {

/// ProgID of the message loader.
inline constexpr const char* kMessageLoaderProgId = "Z5OZIRADUZI.Loader";

/// The loader's interface as the localizer calls it: set the resource base name and the
/// language, then LoadString per key; Unload when done.
class MessageLoader : public platform::Component {
 public:
  /// Base name of the resource files ("D5OvAz").
  const std::string& ResFileBaseName() const { return res_file_base_name_; }
  void SetResFileBaseName(std::string name) { res_file_base_name_ = std::move(name); }
  /// Language id of the translations ("cht", "en").
  const std::string& LanguageID() const { return language_id_; }
  void SetLanguageID(std::string language_id) { language_id_ = std::move(language_id); }

  /// The translation of `key` (a key without surrounding blanks); a key the resource does not
  /// hold comes back as it is. A resource that cannot be read raises.
  virtual std::string LoadString(std::string_view key) = 0;
  /// Releases what the loader read.
  virtual void Unload() = 0;

 private:
  std::string res_file_base_name_;
  std::string language_id_;
};

/// The default loader: reads <resource dir>/<ResFileBaseName>.<LanguageID>.tsv (see
/// outside/message_resource.h); the files are read once per process and path.
std::shared_ptr<platform::Component> CreateResourceMessageLoader();

}  // namespace davuz::outside
