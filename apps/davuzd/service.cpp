// The routes of davuzd over cpp-httplib: every request but /healthz names its caller by a bearer
// token; a call runs through host::CallByName with a property string the server builds.
#include "apps/davuzd/service.h"

#include <httplib.h>

#include <cstdio>
#include <filesystem>
#include <iostream>
#include <set>
#include <stdexcept>

#include "apps/davuzd/checker_identity.h"
#include "apps/davuzd/openapi.h"
#include "db/driver/call_deadline.h"
#include "db/connection.h"
#include "foundation/error_numbers.h"
#include "foundation/text.h"
#include "host/call_by_name.h"
#include "host/method_table.h"
#include "host/property_string.h"
#include "host/usage_error.h"
#include "platform/call_scope.h"
#include "platform/object_context.h"
#include "platform/transaction.h"

namespace davuz::service {

using host::Json;
using Clock = std::chrono::steady_clock;

namespace {

constexpr const char* kJsonType = "application/json; charset=utf-8";
constexpr const char* kSource = "davuzd";
constexpr int32_t kUnknownName = foundation::Hr(0x80020006);   // DISP_E_UNKNOWNNAME
constexpr int32_t kAccessDenied = foundation::Hr(0x80070005);  // E_ACCESSDENIED
// Compared with std::string::size, so it counts bytes: a key of 200 bytes passes and one of 201 is
// answered 400 in HandleCall.
constexpr size_t kMaxIdempotencyKey = 200;

std::string Body(const Json& json) { return host::DumpReadable(json) + "\n"; }

// The text goes through a ComError so that a refusal raised by the service has the same JSON shape
// as an error raised by a called method.
std::string ErrorBody(int32_t number, const std::string& description) {
  return Body(host::ErrorToJson(ComError(number, kSource, description)));
}

// The status that fits a component's error: what the caller sent (400), rights (403), a
// business refusal that a refreshed client may retry (409), a method not offered yet (501),
// and anything else is a fault (500).
int StatusOf(const ComError& error) {
  // These error numbers have the top bit set and are negative as int32_t; the range test below the
  // switch compares them as unsigned.
  const uint32_t number = static_cast<uint32_t>(error.number());
  switch (error.number()) {
    case foundation::err::kValueMissing:
    case foundation::err::kCannotParse:
    case foundation::err::kValueOverflow:
    case foundation::err::kValueTooLong:
    case foundation::err::kTypeMismatch:
    case foundation::err::kOverflow:
    case foundation::err::kInvalidArg: return 400;
    case kAccessDenied:
      return 403;
    case foundation::err::kNotImplemented: return 501;
    case foundation::err::kInvalidCall:  // a linked amount beyond what the source document allows
      return 409;
    default:
      break;
  }
  // Both ends are included: 0x80044050 gives 409, while 0x800440BF falls through to 500. The
  // switch runs first, so a number named there keeps its own status.
  if (number >= 0x80044040u && number <= 0x800440BEu) return 409;
  return 500;
}

bool IsLoopback(const std::string& host) {
  return host == "localhost" || host == "::1" || host.rfind("127.", 0) == 0;
}

// The documents a request names: the FContactID of every row of its Dictionary and Vector
// arguments, as whole numbers only.
void CollectContacts(const Json& json, std::set<int64_t>& ids, int depth) {
  // Bounds the descent into what a caller sent. In {"p": [{"FContactID": 7}]} the argument object
  // is at depth 0, the array at 1 and the row at 2, so 7 is found; anything below depth 3 is
  // ignored.
  if (depth > 3) return;
  if (json.is_array()) {
    for (const auto& item : json) CollectContacts(item, ids, depth + 1);
    return;
  }
  if (!json.is_object()) return;
  for (const auto& [key, value] : json.items()) {
    if (foundation::EqualsNoCase(key, "FContactID")) {
      // 7 is taken, "7" and 7.0 are not. Whatever the value is, it is not searched further, and
      // the set keeps a document named by several rows just once.
      if (value.is_number_integer()) ids.insert(value.get<int64_t>());
      continue;
    }
    if (value.is_structured()) CollectContacts(value, ids, depth + 1);
  }
}

}  // namespace

// What each handler returns to the timed wrapper in Install, which turns it into the HTTP
// response, the metrics entry and the log line. Status starts at 200, so a successful path has
// only the body to fill in.
struct Service::Answer {
  int status = 200;
  std::string body;
  std::string method_label;  ///< for the metrics
  bool replayed = false;
};

// One call on its way from HandleCall to RunCall. The pointers are borrowed, and user points at a
// local of HandleCall, so a CallRequest must not be kept after that method returns.
struct Service::CallRequest {
  const host::MethodEntry* method = nullptr;
  const ServiceUser* user = nullptr;
  // Stays null when the request has no body; otherwise HandleCall lets through only an object or a
  // JSON null.
  Json args;
  std::string body_text;
  std::string remote_addr;
};

// The initialisers depend on the member order in the header: connect_string_ reads options_, and
// idempotency_ reads connect_string_. Reordering those members would have one read another before
// it is built. The body uses options_ and users_ because the parameters have been moved from.
Service::Service(ServiceOptions options, UsersFile users)
    : options_(std::move(options)),
      users_(std::move(users)),
      connect_string_(host::SqliteConnectString(options_.ledger)),
      idempotency_(connect_string_) {
  // With an error_code the file test returns false instead of throwing, so an unreadable path ends
  // in the same message for the operator as a missing one.
  std::error_code error;
  if (!std::filesystem::is_regular_file(options_.ledger, error)) {
    throw std::runtime_error("no ledger database " + options_.ledger + " (create one with: davuz init " +
                             options_.ledger + ")");
  }
  // True when exactly one of the two is given. After this test tls_cert alone tells whether TLS is
  // on, and the rest of the class asks only about it.
  if (options_.tls_cert.empty() != options_.tls_key.empty()) {
    throw std::runtime_error("--tls-cert and --tls-key go together");
  }
  if (options_.tls_cert.empty() && !IsLoopback(options_.host)) {
    throw std::runtime_error("plain HTTP only on a loopback address; give --tls-cert and --tls-key to listen on " +
                             options_.host);
  }
  auto connection = db::Connection::Create();
  connection->Open(connect_string_);
  connection->SetCursorLocation(db::kUseClient);
  // A property that is absent or blank becomes an empty string, so a driver that does not report
  // one does not stop the start.
  const auto property = [&](std::string_view name) {
    const db::Property* found = connection->Properties().Find(name);
    return found == nullptr || found->value.IsBlank() ? std::string() : found->value.ToString();
  };
  dbms_name_ = property("DBMS Name");
  dbms_version_ = property("DBMS Version");
  // Each configured user gets the ledger's FUserID once, at start. The loop takes references so
  // that the number lands in the entry itself, from where RunCall passes it on; a later change in
  // t_User is not picked up while the service runs.
  for (auto& user : users_.users()) {
    foundation::RecordsetPtr rows =
        connection->Execute("select FUserID from t_User where FName=" + foundation::SqlQuote(user.user));
    if (!rows || rows->RecordCount() == 0) {
      throw std::runtime_error("the users file names \"" + user.user + "\", who is no user of the ledger (t_User)");
    }
    user.user_id = rows->Rows().front()[0].ToLong();
  }
  connection->Close();
  idempotency_.EnsureTable();
  // Rendered once here, as is methods_ below. The routes serve these strings by pointer, so they
  // must not change once the server answers requests.
  openapi_ = OpenApiDocument().dump(2) + "\n";

  Json methods = Json::array();
  for (const auto& method : host::MethodTable()) {
    Json params = Json::array();
    for (const auto& param : method.params) {
      // Parameters with another source are not the caller's to send, so the listing leaves them
      // out.
      if (param.source != host::ArgSource::Caller) continue;
      Json entry = {{"name", param.name},
                    {"type", std::string(host::ParamTypeName(param.type))},
                    {"byref", param.by_ref},
                    {"optional", param.optional}};
      if (param.optional && !param.default_value.IsEmpty()) entry["default"] = host::ToJson(param.default_value);
      params.push_back(entry);
    }
    methods.push_back({{"class", method.class_name},
                       {"method", method.method_name},
                       {"signature", host::Signature(method)},
                       {"params", params},
                       {"writes", method.writes}});
  }
  methods_ = Body(Json{{"methods", methods}});

  if (!options_.tls_cert.empty()) {
    auto tls = std::make_unique<httplib::SSLServer>(options_.tls_cert.c_str(), options_.tls_key.c_str());
    // The SSLServer constructor does not throw on a bad certificate or key; is_valid is where that
    // shows, and asking here makes it a failure to start.
    if (!tls->is_valid()) throw std::runtime_error("cannot use the TLS certificate and key given");
    server_ = std::move(tls);
  } else {
    server_ = std::make_unique<httplib::Server>();
  }
}

// Defined here because the header only forward-declares httplib::Server, and the unique_ptr needs
// the complete type to destroy it.
Service::~Service() = default;

Service::Answer Service::Refusal(const ComError& error, const CallRequest& call, bool timed_out) const {
  Answer answer;
  // The time limit is judged before the error number: once the limit has passed, an error that
  // would otherwise map to 400 or 409 is answered 503.
  if (timed_out) {
    answer.status = 503;
    answer.body = ErrorBody(error.number(), "the call did not end within " +
                                                std::to_string(options_.request_time.count()) +
                                                " ms and was rolled back: " + error.description());
    return answer;
  }
  answer.status = StatusOf(error);
  Json body = host::ErrorToJson(error);
  // A 409 can carry the current amounts of the documents the request named, so the client can
  // refresh and try again. The member is left out when there are none to show.
  if (answer.status == 409) {
    Json documents = CurrentDocuments(call.args);
    if (!documents.empty()) body["documents"] = std::move(documents);
  }
  answer.body = Body(body);
  return answer;
}

// Reads the rows through a connection of its own, not the call's. An id with no row in
// t_rp_contact is simply absent from the result.
Json Service::CurrentDocuments(const Json& args) const {
  std::set<int64_t> ids;
  CollectContacts(args, ids, 0);
  Json documents = Json::array();
  // Without ids there is nothing to ask for, and no connection is opened.
  if (ids.empty()) return documents;
  std::string list;
  // The ids are integers, so the joined text holds only digits, minus signs and commas: {7, 12}
  // becomes "7,12".
  for (const int64_t id : ids) list += (list.empty() ? "" : ",") + std::to_string(id);
  try {
    auto connection = db::Connection::Create();
    connection->Open(connect_string_);
    connection->SetCursorLocation(db::kUseClient);
    foundation::RecordsetPtr rows = connection->Execute(
        "select FID FContactID, FNumber, FAmount, FAmountFor, FRemainAmount, FRemainAmountFor from t_rp_contact"
        " where FID in (" +
        list + ") order by FID");
    // The table comes as a list of fields and rows of bare values in the same order. The loop
    // pairs them by index, so a row starting with 7 becomes an object starting with "FContactID":
    // 7.
    const Json table = host::ToJson(*rows);
    for (const auto& row : table["rows"]) {
      Json document = Json::object();
      for (size_t index = 0; index < table["fields"].size(); ++index) {
        document[table["fields"][index]["name"].get<std::string>()] = row[index];
      }
      documents.push_back(std::move(document));
    }
  } catch (const ComError&) {
    // The refusal is answered all the same, without the amounts.
  }
  return documents;
}

// Runs the method and turns every outcome it catches into an Answer. HandleCall passes no context;
// RunIdempotent passes the one that holds its transaction, so the method works inside it.
Service::Answer Service::RunCall(const CallRequest& call, std::shared_ptr<platform::ObjectContext> context) {
  host::PropertyStringParts parts;
  parts.connect_string = connect_string_;
  parts.user_name = call.user->user;
  parts.user_id = call.user->user_id;
  parts.language = call.user->language;
  parts.dbms_name = dbms_name_;
  parts.dbms_version = dbms_version_;
  parts.sub_id = host::SideSubId(*call.method, call.args);
  parts.machine_name = call.remote_addr;
  parts.ip = call.remote_addr;
  host::CallEnvironment env;
  env.sdsn = host::BuildPropertyString(parts);
  env.context = std::move(context);
  // The lambda captures its own copy of the string, so it does not depend on this Service or on
  // the locals here.
  const std::string connect_string = connect_string_;
  env.open_connection = [connect_string]() -> foundation::ObjectPtr {
    auto connection = db::Connection::Create();
    connection->Open(connect_string);
    connection->SetCursorLocation(db::kUseClient);
    connection->SetCommandTimeout(0);
    return connection;
  };
  // Kept in a variable because the ComError handler compares the clock with it: with a limit of 30
  // s, an error caught at 30.2 s is reported as a timeout, and the same error at 2 s gets the
  // status of its number.
  const auto deadline = Clock::now() + options_.request_time;
  db::ScopedCallDeadline bounded(deadline);
  Answer answer;
  try {
    // The body is written as the rows are walked, with no JSON tree of them in between.
    const host::CallValues values = host::CallForValues(*call.method, call.args, env);
    // Collected in a local and moved into the answer only when the writing has ended, so a failure
    // among the rows leaves no half-written JSON in the response.
    std::string body;
    host::WriteReadableAnswer(values.result, values.byref, [&body](std::string_view text) { body += text; });
    answer.body = std::move(body) + "\n";
  } catch (const host::UsageError& error) {
    answer.status = 400;
    answer.body = ErrorBody(foundation::err::kInvalidArg, error.what());
  } catch (const ComError& error) {
    return Refusal(error, call, Clock::now() >= deadline);
  } catch (const std::exception& error) {
    answer.status = 500;
    answer.body = ErrorBody(foundation::Hr(0x80004005), error.what());
  }
  return answer;
}

// Looks for a stored answer first. If there is none, it claims the key, runs the method and stores
// the answer on one transaction. If the claim fails, it looks again for the answer of the request
// that holds the key.
Service::Answer Service::RunIdempotent(const CallRequest& call, const std::string& key) {
  const std::string method_name = call.method->class_name + "." + call.method->method_name;
  // The hash is taken over the parsed arguments, not the raw body, so a retry that differs only in
  // whitespace still matches. The method name is part of it: the same arguments sent to another
  // method count as another request.
  const std::string request_hash = Sha256Hex(method_name + "\n" + call.args.dump());
  const auto replay = [&](const StoredAnswer& stored) {
    Answer answer;
    if (stored.request_hash != request_hash) {
      answer.status = 422;
      answer.body = ErrorBody(foundation::err::kInvalidArg,
                              "the Idempotency-Key was used before with another request; "
                              "a new request needs a new key");
      return answer;
    }
    answer.status = stored.status;
    answer.body = stored.answer;
    answer.replayed = true;
    return answer;
  };
  if (auto stored = idempotency_.Find(call.user->user_id, key)) return replay(*stored);

  // The host's own transaction: the key, the method's writes and its answer commit together.
  auto transaction = std::make_shared<platform::Transaction>();
  auto context =
      std::make_shared<platform::ObjectContext>(platform::TransactionAttribute::Required, transaction, true);
  Answer answer;
  bool claimed = false;
  try {
    // Declared first in the block and so destroyed last, after the deadline and the connection
    // have gone out of scope. SetComplete must be called before that.
    platform::CallScope scope(context);
    auto connection = db::Connection::Create();
    const auto deadline = Clock::now() + options_.request_time;
    // Covers opening the connection and claiming the key; RunCall sets another deadline, counted
    // from its own start.
    db::ScopedCallDeadline bounded(deadline);
    // Opened on the transaction, so the claim and the stored answer written through this
    // connection belong to it.
    connection->Open(connect_string_, transaction.get());
    connection->SetCursorLocation(db::kUseClient);
    try {
      idempotency_.Claim(*connection, call.user->user_id, key, method_name, request_hash);
      claimed = true;
    } catch (const ComError&) {
      // Another request with this key got there first; its answer is read below.
    }
    if (claimed) {
      answer = RunCall(call, context);
      // Only a 200 is stored under the key and followed by SetComplete. Any other status goes back
      // to the caller with neither, so a refusal is not stored for replay.
      if (answer.status == 200) {
        idempotency_.Answer(*connection, call.user->user_id, key, answer.status, answer.body);
        context->SetComplete();
      }
    }
    connection->Close();
  } catch (const ComError& error) {
    // The commit failed: nothing of the call was kept.
    return Refusal(error, call, false);
  }
  // Any ComError from Claim leads here, not just a duplicate key. If two requests with one key
  // arrive together, the loser finds the winner's answer and replays it; if nothing is stored, the
  // claim failed for another reason or the other request left no answer, and the caller gets a
  // 500.
  if (!claimed) {
    if (auto stored = idempotency_.Find(call.user->user_id, key)) return replay(*stored);
    answer.status = 500;
    answer.body = ErrorBody(foundation::Hr(0x80004005), "the Idempotency-Key could not be recorded");
  }
  return answer;
}

// The checks run in a fixed order: token, method, body, sdsn, SQL conditions, checker,
// Idempotency-Key. The first that fails decides the answer, and the method runs only after all of
// them.
Service::Answer Service::HandleCall(const httplib::Request& request, const std::string& class_name,
                                    const std::string& method_name) {
  Answer answer;
  const host::MethodEntry* method = host::FindMethod(class_name, method_name);
  // Names that match no method share the label "unknown", so callers cannot add metrics labels by
  // inventing names. The label uses the table's spelling, not the one in the URL.
  answer.method_label = method != nullptr ? method->class_name + "." + method->method_name : "unknown";
  const auto refuse = [&](int status, int32_t number, const std::string& description) {
    answer.status = status;
    answer.body = ErrorBody(number, description);
    return answer;
  };
  // Nothing is told to a caller without a token, not even which methods exist.
  const auto user = Authenticate(request);
  if (!user) return refuse(401, kAccessDenied, "a valid bearer token is needed (Authorization: Bearer TOKEN)");
  if (method == nullptr) {
    answer.status = 404;
    answer.body = ErrorBody(kUnknownName, host::IsPublicClass(class_name)
                                              ? "unknown method \"" + method_name + "\" of class " + class_name
                                              : "unknown class \"" + class_name +
                                                    "\" (the public classes are CheckInfos, clsCheckInfo and "
                                                    "NewBillCheck)");
    return answer;
  }
  CallRequest call;
  call.method = method;
  call.user = &*user;
  call.remote_addr = request.remote_addr;
  call.body_text = request.body;
  // A body of nothing but spaces or line ends, such as "  \r\n", counts as no arguments and is not
  // given to the parser, which would have no JSON to read.
  if (foundation::TrimBlanks(request.body).find_first_not_of("\r\n\t") != std::string_view::npos) {
    try {
      call.args = host::ParseJson(request.body, "the request body");
    } catch (const host::UsageError& error) {
      return refuse(400, foundation::err::kInvalidArg, error.what());
    }
  }
  if (!call.args.is_null() && !call.args.is_object()) {
    return refuse(400, foundation::err::kInvalidArg,
                  "the body is a JSON object of the arguments keyed by parameter name");
  }
  if (call.args.is_object()) {
    for (const auto& [key, value] : call.args.items()) {
      // Compared without case, so "SDSN" is refused too. The caller gets an error rather than
      // having the argument silently dropped.
      if (foundation::EqualsNoCase(key, "sdsn")) {
        return refuse(400, foundation::err::kInvalidArg,
                      "sdsn is built by the server from the ledger and the caller's token; it cannot be sent");
      }
    }
  }
  if (!user->trusted) {
    const std::vector<std::string> fragments = host::SqlFragmentsGiven(call.args);
    if (!fragments.empty()) {
      std::string names;
      for (const auto& name : fragments) names += (names.empty() ? "" : ", ") + name;
      return refuse(403, kAccessDenied,
                    "SQL conditions (" + names + ") are taken only from a token the users file marks trusted");
    }
  }
  // A returned text is the reason for a refusal; no value means go on. This runs before
  // RunIdempotent, so the request hash covers the arguments as they stand after it.
  if (auto refusal = StampChecker(method->class_name, method->method_name, call.args, user->user_id, user->trusted)) {
    return refuse(403, kAccessDenied, *refusal);
  }
  const std::string key = request.get_header_value("Idempotency-Key");
  // The header counts only for methods that write; on others it is ignored. has_header tells an
  // empty key, which is refused, from no key at all, which runs the call without replay.
  if (method->writes && request.has_header("Idempotency-Key")) {
    if (key.empty() || key.size() > kMaxIdempotencyKey) {
      return refuse(400, foundation::err::kInvalidArg,
                    "an Idempotency-Key has 1 to " + std::to_string(kMaxIdempotencyKey) + " characters");
    }
    Answer done = RunIdempotent(call, key);
    // RunIdempotent and RunCall return a fresh Answer with no label; without this copy the wrapper
    // would count the call as "unknown".
    done.method_label = answer.method_label;
    return done;
  }
  Answer done = RunCall(call);
  done.method_label = answer.method_label;
  return done;
}

std::optional<ServiceUser> Service::Authenticate(const httplib::Request& request) const {
  const std::string header = request.get_header_value("Authorization");
  constexpr std::string_view kScheme = "Bearer ";
  // The scheme with its blank is 7 characters, so a header of 7 or fewer has no token. The scheme
  // is compared without case: "bearer abc" yields "abc".
  if (header.size() <= kScheme.size() ||
      !foundation::EqualsNoCase(std::string_view(header).substr(0, kScheme.size()), kScheme)) {
    return std::nullopt;
  }
  return users_.Authenticate(foundation::TrimBlanks(std::string_view(header).substr(kScheme.size())));
}

void Service::Install() {
  httplib::Server& server = *server_;
  // Answers a request, counts it and writes one line of the access log (never the token).
  const auto timed = [this](const std::string& label, const std::function<Answer()>& work, httplib::Response& response,
                            const httplib::Request& request, const char* content_type) {
    // Enter and Leave must pair up. Exceptions from the work become a 500 below instead of leaving
    // the lambda, so Leave is still reached.
    metrics_.Enter();
    const auto started = Clock::now();
    Answer answer;
    try {
      answer = work();
    } catch (const std::exception& error) {
      answer.status = 500;
      answer.body = ErrorBody(foundation::Hr(0x80004005), error.what());
    }
    if (answer.method_label.empty()) answer.method_label = label;
    // Matters for /metrics, whose normal type is plain text: its 401 still goes out as JSON.
    if (answer.status != 200) content_type = kJsonType;  // every refusal is an error in JSON
    response.status = answer.status;
    response.set_content(answer.body, content_type);
    if (answer.status == 401) response.set_header("WWW-Authenticate", "Bearer realm=\"davuzd\"");
    if (answer.replayed) response.set_header("Idempotent-Replayed", "true");
    const std::chrono::duration<double> elapsed = Clock::now() - started;
    metrics_.Record(answer.method_label, answer.status, elapsed);
    metrics_.Leave();
    std::fprintf(stderr, "davuzd: %s %s %d %.1f ms (%s)\n", request.method.c_str(), request.path.c_str(),
                 answer.status, elapsed.count() * 1000, request.remote_addr.c_str());
  };

  // The class part may contain dots, the method part may not: /v1/A.B/C gives "A.B" and "C". A
  // path that does not fit gets no handler and ends in the error handler as a 404.
  server.Post(R"(/v1/([A-Za-z_][A-Za-z0-9_.]*)/([A-Za-z_][A-Za-z0-9_]*))",
              [this, timed](const httplib::Request& request, httplib::Response& response) {
                timed("unknown", [&] { return HandleCall(request, request.matches[1], request.matches[2]); },
                      response, request, kJsonType);
              });
  // Makes a GET handler that asks for a token first. A fixed document is given by pointer; with a
  // null body, make is called on each request, so one of the two must be given. The handler
  // outlives Install, so it captures copies.
  const auto authenticated_get = [this, timed](const std::string& label, const std::string* body,
                                               const char* content_type, const std::function<std::string()>& make) {
    return [this, timed, label, body, content_type, make](const httplib::Request& request,
                                                          httplib::Response& response) {
      timed(label,
            [&] {
              Answer answer;
              if (!Authenticate(request)) {
                answer.status = 401;
                answer.body = ErrorBody(kAccessDenied, "a valid bearer token is needed (Authorization: Bearer TOKEN)");
                return answer;
              }
              answer.body = body != nullptr ? *body : make();
              return answer;
            },
            response, request, content_type);
    };
  };
  server.Get("/v1/openapi.json", authenticated_get("openapi", &openapi_, kJsonType, {}));
  server.Get("/v1/methods", authenticated_get("methods", &methods_, kJsonType, {}));
  server.Get("/metrics", authenticated_get("metrics", nullptr, "text/plain; version=0.0.4; charset=utf-8",
                                           [this] { return metrics_.Text(); }));
  // Answers without a token. It opens a new connection and queries a real table, so it shows
  // whether the ledger can be read and not just that the process is alive; the cause of a failure
  // is not told.
  server.Get("/healthz", [this, timed](const httplib::Request& request, httplib::Response& response) {
    timed("healthz",
          [&] {
            Answer answer;
            try {
              auto connection = db::Connection::Create();
              connection->Open(connect_string_);
              connection->SetCursorLocation(db::kUseClient);
              connection->Execute("select count(*) n from t_rp_LockTable");
              answer.body = Body(Json{{"status", "ok"}});
            } catch (const std::exception&) {
              answer.status = 503;
              answer.body = Body(Json{{"status", "unavailable"}, {"description", "the ledger does not answer"}});
            }
            return answer;
          },
          response, request, kJsonType);
  });
  // The workbench: static files only, no route of their own; the page signs in with a token and
  // calls the public API above like any client. GET and HEAD look here before the routes.
  if (!options_.web_dir.empty()) {
    // The policy allows scripts and styles only from this origin and none inline, so the pages
    // must keep both in files of their own.
    const httplib::Headers page_headers = {
        {"Content-Security-Policy",
         "default-src 'self'; script-src 'self'; style-src 'self'; img-src 'self' data:; connect-src 'self'; "
         "frame-ancestors 'none'; base-uri 'none'; form-action 'none'"},
        {"X-Content-Type-Options", "nosniff"},
        {"Referrer-Policy", "no-referrer"},
        {"Cache-Control", "no-cache"}};
    server.set_file_extension_and_mimetype_mapping("js", "text/javascript; charset=utf-8");
    server.set_file_extension_and_mimetype_mapping("html", "text/html; charset=utf-8");
    server.set_file_extension_and_mimetype_mapping("css", "text/css; charset=utf-8");
    // A wrong directory is only reported; the API still starts without the pages.
    if (!server.set_mount_point("/", options_.web_dir, page_headers)) {
      std::cerr << "davuzd: no workbench: " << options_.web_dir << " is no directory\n";
    }
  }
  // Whatever the routes above do not answer, and the library's own refusals (a body above the
  // limit, a malformed request line), get an error in the service's form.
  server.set_error_handler([](const httplib::Request& request, httplib::Response& response) {
    // The library also calls this handler for error responses that a route has already filled in;
    // those keep their body.
    if (!response.body.empty()) return;
    std::string description = "no such route: " + request.method + " " + request.path;
    int32_t number = kUnknownName;
    if (response.status == 413) {
      description = "the request body is larger than the service accepts";
      number = foundation::err::kInvalidArg;
    } else if (response.status == 400) {
      description = "a malformed HTTP request";
      number = foundation::err::kInvalidArg;
    } else if (response.status != 404) {
      description = "the request was refused (HTTP " + std::to_string(response.status) + ")";
      number = foundation::Hr(0x80004005);
    }
    response.set_content(ErrorBody(number, description), kJsonType);
  });
}

bool Service::Run() {
  const int workers = options_.workers;
  // The library takes ownership of the queue it is handed.
  server_->new_task_queue = [workers] { return new httplib::ThreadPool(static_cast<size_t>(workers)); };
  server_->set_payload_max_length(options_.max_body);
  server_->set_read_timeout(options_.io_timeout);
  server_->set_write_timeout(options_.io_timeout);
  // The library takes this as a plain number of seconds, which is what count gives for io_timeout.
  server_->set_keep_alive_timeout(options_.io_timeout.count());
  server_->set_keep_alive_max_count(1000);
  // Headers and body leave in separate writes: without this a kept-alive client waits for
  // the delayed acknowledgement of the first before it sees the second.
  server_->set_tcp_nodelay(true);
  Install();
  int port = options_.port;
  if (port == 0) {
    // Returns the port the system chose, or a negative number on failure; the chosen one is
    // printed below.
    port = server_->bind_to_any_port(options_.host);
    if (port < 0) return false;
  } else if (!server_->bind_to_port(options_.host, port)) {
    return false;
  }
  const std::string scheme = options_.tls_cert.empty() ? "http" : "https";
  // An IPv6 address needs brackets before the port in a URL: "::1" is shown as "[::1]".
  const std::string shown_host = options_.host.find(':') != std::string::npos ? "[" + options_.host + "]" : options_.host;
  // A Stop that came before listening began found no running server to end; the flag makes Run
  // return instead of starting to listen.
  if (stopping_) return true;
  std::cout << "davuzd: listening on " << scheme << "://" << shown_host << ":" << port << std::endl;
  return server_->listen_after_bind();
}

void Service::Stop() {
  stopping_ = true;
  server_->stop();
}

}  // namespace davuz::service
