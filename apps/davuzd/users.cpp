// Loads the users file, hashes bearer tokens with OpenSSL's SHA-256 and finds the caller by
// comparing digests in constant time.
#include "apps/davuzd/users.h"

#include <openssl/crypto.h>
#include <openssl/evp.h>

#include <array>
#include <fstream>
#include <iterator>
#include <stdexcept>

#include <nlohmann/json.hpp>

#include "foundation/text.h"

namespace davuz::service {

namespace {

// Turns bearer tokens into callers. Load parses the users file and refuses it at the first bad
// entry, so the object it returns holds complete entries with distinct digests. Authenticate
// hashes the presented token with Sha256Hex and looks for that text among the loaded digests. The
// two meet only if both sides are 64 lower-case hex digits, which is why Load lower-cases each
// digest after checking it here.
bool IsLowerHexDigest(const std::string& text) {
  if (text.size() != 64) return false;
  for (const char ch : text) {
    if (!((ch >= '0' && ch <= '9') || (ch >= 'a' && ch <= 'f'))) return false;
  }
  return true;
}


}  // namespace

std::string Sha256Hex(std::string_view text) {
  std::array<unsigned char, EVP_MAX_MD_SIZE> digest{};
  unsigned int length = 0;
  // EVP_Digest returns 1 on success and sets length, which is 32 for SHA-256. The buffer has room
  // for the largest digest OpenSSL offers.
  if (EVP_Digest(text.data(), text.size(), digest.data(), &length, EVP_sha256(), nullptr) != 1) {
    throw std::runtime_error("SHA-256 is not available from OpenSSL");
  }
  static constexpr char kHex[] = "0123456789abcdef";
  std::string hex;
  hex.reserve(length * 2);
  for (unsigned int index = 0; index < length; ++index) {
    // The high half of the byte goes first, so 0xa7 becomes "a7" and 32 bytes give 64 characters.
    hex += kHex[digest[index] >> 4];
    hex += kHex[digest[index] & 0x0f];
  }
  return hex;
}

UsersFile UsersFile::Load(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) throw std::runtime_error("cannot read the users file " + path);
  const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  nlohmann::json json;
  try {
    json = nlohmann::json::parse(text);
  } catch (const nlohmann::json::exception& error) {
    throw std::runtime_error("the users file " + path + " is no JSON: " + error.what());
  }
  if (!json.is_object() || !json.contains("users") || !json["users"].is_array()) {
    throw std::runtime_error("the users file " + path + " needs {\"users\": [...]}");
  }
  UsersFile file;
  int position = 0;
  for (const auto& entry : json["users"]) {
    // Counts from 1, so an error about the first element says "entry 1".
    ++position;
    const std::string where = "users file " + path + ", entry " + std::to_string(position);
    if (!entry.is_object()) throw std::runtime_error(where + ": an object expected");
    ServiceUser user;
    if (!entry.contains("token_sha256") || !entry["token_sha256"].is_string() ||
        !IsLowerHexDigest(foundation::ToLowerAscii(entry["token_sha256"].get<std::string>()))) {
      throw std::runtime_error(where + ": token_sha256 must be 64 hex digits (davuzd hash-token prints them)");
    }
    // The comparison in Authenticate is byte for byte, so an upper-case digest from the file would
    // never match without this.
    user.token_sha256 = foundation::ToLowerAscii(entry["token_sha256"].get<std::string>());
    if (!entry.contains("user") || !entry["user"].is_string() || entry["user"].get<std::string>().empty()) {
      throw std::runtime_error(where + ": user (t_User.FName) is missing");
    }
    user.user = entry["user"].get<std::string>();
    // An absent lang leaves the default "chs", and an absent trusted leaves false.
    if (entry.contains("lang")) {
      if (!entry["lang"].is_string()) throw std::runtime_error(where + ": lang must be chs, cht or en");
      user.language = entry["lang"].get<std::string>();
      if (user.language != "chs" && user.language != "cht" && user.language != "en") {
        throw std::runtime_error(where + ": lang must be chs, cht or en, not \"" + user.language + "\"");
      }
    }
    if (entry.contains("trusted")) {
      if (!entry["trusted"].is_boolean()) throw std::runtime_error(where + ": trusted must be true or false");
      user.trusted = entry["trusted"].get<bool>();
    }
    for (const auto& known : file.users_) {
      // Both digests are already lower case here, so two spellings of one digest count as the same
      // token.
      if (known.token_sha256 == user.token_sha256) throw std::runtime_error(where + ": the same token twice");
    }
    file.users_.push_back(std::move(user));
  }
  if (file.users_.empty()) throw std::runtime_error("the users file " + path + " names no user");
  return file;
}

std::optional<ServiceUser> UsersFile::Authenticate(std::string_view token) const {
  // An empty token is turned away before any hashing.
  if (token.empty()) return std::nullopt;
  const std::string digest = Sha256Hex(token);
  std::optional<ServiceUser> found;
  for (const auto& user : users_) {
    // Every digest is compared, found or not.
    if (CRYPTO_memcmp(digest.data(), user.token_sha256.data(), digest.size()) == 0) found = user;
  }
  return found;
}

}  // namespace davuz::service
