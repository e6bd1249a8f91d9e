// The callers of the service: the users file that maps the SHA-256 of each bearer token to a
// ledger user, a language and the trust to send SQL fragments; tokens are never kept in clear.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace davuz::service {

/// One caller of the users file.
struct ServiceUser {
  std::string token_sha256;  ///< 64 lower-case hex digits
  std::string user;          ///< t_User.FName
  std::string language = "chs";
  bool trusted = false;  ///< may send caller SQL fragments (strFilter, sFilter, strSort)
  int user_id = 0;       ///< t_User.FUserID, looked up when the service starts
};

/// The hex SHA-256 of `text` (OpenSSL's EVP digest), in lower case.
std::string Sha256Hex(std::string_view text);

/// The users file: {"users": [{"token_sha256", "user", "lang", "trusted"}]}.
class UsersFile {
 public:
  /// Reads and checks the file; a malformed file raises std::runtime_error naming the entry.
  static UsersFile Load(const std::string& path);

  /// The caller whose token hashes to a stored digest, or nullopt. Every entry is compared in
  /// constant time, so the answer's timing tells nothing about the tokens.
  std::optional<ServiceUser> Authenticate(std::string_view token) const;

  std::vector<ServiceUser>& users() { return users_; }
  const std::vector<ServiceUser>& users() const { return users_; }

 private:
  std::vector<ServiceUser> users_;
};

}  // namespace davuz::service
