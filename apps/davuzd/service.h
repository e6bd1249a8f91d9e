// The HTTP/JSON service over one ledger: the routes, authentication, limits and the mapping of
// a call's outcome to an HTTP status; the calls themselves go through host/'s call-by-name.
#pragma once

#include <atomic>
#include <chrono>
#include <cstddef>
#include <memory>
#include <optional>
#include <string>

#include "apps/davuzd/idempotency.h"
#include "apps/davuzd/metrics.h"
#include "apps/davuzd/users.h"
#include "foundation/vocabulary.h"
#include "host/json_mapping.h"
#include "platform/object_context.h"

namespace httplib {
class Server;
struct Request;
struct Response;
}  // namespace httplib

namespace davuz::service {

/// What `davuzd` is started with.
struct ServiceOptions {
  std::string ledger;               ///< the ledger database file
  std::string host = "127.0.0.1";  ///< address to listen on
  int port = 8080;                  ///< 0: any free port (printed when listening)
  std::string users;                ///< the users file
  std::string tls_cert;             ///< PEM certificate; with tls_key, HTTPS
  std::string tls_key;
  size_t max_body = 1 << 20;                      ///< largest request body accepted, in bytes
  std::chrono::milliseconds request_time{30000};  ///< longest a call may run
  std::chrono::seconds io_timeout{5};             ///< longest wait for a client's next bytes
  int workers = 32;                               ///< threads answering requests
  std::string web_dir;  ///< the workbench's static files served at /; empty: none
};

class Service {
 public:
  /// Checks the ledger and the users (each must exist in t_User) and makes the idempotency table
  /// when missing; raises std::runtime_error with a message for the operator.
  Service(ServiceOptions options, UsersFile users);
  ~Service();
  Service(const Service&) = delete;
  Service& operator=(const Service&) = delete;

  /// Binds and answers until Stop; prints "davuzd: listening on URL" on standard output once
  /// bound. Returns false when it could not bind.
  bool Run();
  /// Stops taking connections, lets the requests in flight finish, then makes Run return.
  void Stop();

 private:
  struct Answer;
  struct CallRequest;
  void Install();
  Answer HandleCall(const httplib::Request& request, const std::string& class_name, const std::string& method_name);
  Answer RunIdempotent(const CallRequest& call, const std::string& key);
  Answer RunCall(const CallRequest& call, std::shared_ptr<platform::ObjectContext> context = nullptr);
  std::optional<ServiceUser> Authenticate(const httplib::Request& request) const;
  Answer Refusal(const ComError& error, const CallRequest& call, bool timed_out) const;
  host::Json CurrentDocuments(const host::Json& args) const;

  ServiceOptions options_;
  UsersFile users_;
  std::string connect_string_;
  std::string dbms_name_;
  std::string dbms_version_;
  IdempotencyStore idempotency_;
  Metrics metrics_;
  std::string openapi_;
  std::string methods_;
  std::unique_ptr<httplib::Server> server_;
  std::atomic<bool> stopping_{false};
};

}  // namespace davuz::service
