// Message localization: the key text is the Simplified Chinese message; other languages go
// through a new resource loader per message, and the key's surrounding blanks survive.
#include "frame/localization.h"

#include <memory>

#include "foundation/text.h"
#include "outside/message_loader.h"
#include "platform/component_registry.h"

namespace davuz::frame {
namespace {

/// The loader of this worker thread's last localization; released by ReleaseThreadLoader.
thread_local std::shared_ptr<outside::MessageLoader> thread_loader;

std::string Blanks(int32_t count) { return std::string(static_cast<size_t>(count), ' '); }

}  // namespace

int32_t CutBlanks(std::string& text, bool from_left) {
  size_t count = 0;
  if (from_left) {
    while (count < text.size() && text[count] == ' ') ++count;
    text.erase(0, count);
  } else {
    while (count < text.size() && text[text.size() - 1 - count] == ' ') ++count;
    text.erase(text.size() - count);
  }
  return static_cast<int32_t>(count);
}

std::string LoadLangString(std::string_view text, std::string_view language_id) {
  if (language_id == kKeyLanguage) return std::string(text);
  std::string key(text);
  try {
    // Each localization takes a fresh loader; the previous one is dropped without a call.
    thread_loader.reset();
    thread_loader = platform::ComponentRegistry::Instance().CreateObjectAs<outside::MessageLoader>(
        outside::kMessageLoaderProgId);
    thread_loader->SetResFileBaseName(kMessageResourceName);
    thread_loader->SetLanguageID(std::string(language_id));
  } catch (...) {
    return key;
  }
  const int32_t left = CutBlanks(key, true);
  const int32_t right = CutBlanks(key, false);
  std::string result;
  try {
    result = thread_loader->LoadString(key);
  } catch (...) {
    return key;  // the key without its blanks, as the loader was asked
  }
  if (left > 0) result.insert(0, Blanks(left));
  if (right > 0) result.append(Blanks(right));
  return result;
}

std::string FormatLangString(std::string_view text, std::string_view language_id,
                             const std::vector<Variant>& values) {
  std::vector<std::string> texts;
  texts.reserve(values.size());
  for (const Variant& value : values) {
    try {
      texts.push_back(value.IsNull() ? std::string() : value.ToString());
    } catch (...) {
      texts.emplace_back();  // an object or another value without text fills nothing
    }
  }
  return foundation::FormatPlaceholders(LoadLangString(text, language_id), texts);
}

void ReleaseThreadLoader() noexcept {
  if (!thread_loader) return;
  try {
    thread_loader->Unload();
  } catch (...) {
  }
  thread_loader.reset();
}

}  // namespace davuz::frame
