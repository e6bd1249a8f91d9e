// The service as a process: the same JSON as `davuz call`, the limits on bodies, slow clients
// and long calls, draining on SIGTERM, TLS, and an OpenAPI document that covers the method table.
#include <arpa/inet.h>
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <sqlite3.h>
#include <sys/socket.h>

#include <cstdio>
#include <future>
#include <thread>

#include <nlohmann/json.hpp>

#include "host/method_table.h"
#include "tests/apps/davuzd/davuzd_process.h"

namespace davuz::test {
namespace {

using Json = nlohmann::ordered_json;

// Reads until `fread` returns 0, at end of file or on an error, so it blocks until the writing
// side closes. The pipe stays open: whoever opened it closes it.
std::string ReadAllOf(FILE* pipe) {
  std::string out;
  char buffer[4096];
  size_t read = 0;
  while ((read = fread(buffer, 1, sizeof buffer, pipe)) > 0) out.append(buffer, read);
  return out;
}

// Standard output and exit code of a shell command.
std::pair<std::string, int> Shell(const std::string& command) {
  // Only standard output arrives here; a caller that also wants the error messages adds `2>&1` to
  // its command.
  FILE* pipe = popen(command.c_str(), "r");
  std::string out = ReadAllOf(pipe);
  // `pclose` waits for the command to end, so the output is drained first: a command blocked on a
  // full pipe would never exit.
  const int status = pclose(pipe);
  // -1 stands for a shell that was ended by a signal; it cannot be mistaken for an exit code,
  // which is 0 or more.
  return {out, WIFEXITED(status) ? WEXITSTATUS(status) : -1};
}

// Rows of `table`, read over a connection of its own. The result stays -1 when the query yields no
// row, as for an unknown table, so an expected count of 0 cannot pass by accident. The name is
// joined into the SQL because SQLite binds values, not table names.
int64_t Count(const fs::path& ledger, const std::string& table) {
  sqlite3* db = nullptr;
  sqlite3_open(ledger.c_str(), &db);
  sqlite3_stmt* stmt = nullptr;
  sqlite3_prepare_v2(db, ("select count(*) from " + table).c_str(), -1, &stmt, nullptr);
  int64_t count = -1;
  if (sqlite3_step(stmt) == SQLITE_ROW) count = sqlite3_column_int64(stmt, 0);
  sqlite3_finalize(stmt);
  sqlite3_close(db);
  return count;
}

/// Holds the ledger's write lock while alive, as a long save of another program would.
class WriteLock {
 public:
  explicit WriteLock(const fs::path& ledger) {
    sqlite3_open(ledger.c_str(), &db_);
    // IMMEDIATE takes the write lock at once; a plain BEGIN would leave it free until the first
    // write, and the service's save would go through.
    sqlite3_exec(db_, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr);
  }
  // Tests call this early to let the service go on, and the destructor calls it again; the null
  // handle makes the second call do nothing. The transaction wrote nothing, so rolling back only
  // frees the lock.
  void Release() {
    if (db_ == nullptr) return;
    sqlite3_exec(db_, "ROLLBACK", nullptr, nullptr, nullptr);
    sqlite3_close(db_);
    db_ = nullptr;
  }
  ~WriteLock() { Release(); }
  WriteLock(const WriteLock&) = delete;
  WriteLock& operator=(const WriteLock&) = delete;

 private:
  sqlite3* db_ = nullptr;
};

// The whole text of a file among the command line's cases, so both programs can be given the same
// arguments.
std::string CliCase(const std::string& name) {
  std::ifstream in(fs::path(DAVUZ_CLI_CASES) / name);
  return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

// Gives each test its own demo ledger, in a directory named after the test. The service is not
// started here, since the tests need different options; each starts it as a local of the test
// body, which is destroyed before the fixture, so the process is gone before its directory is
// removed.
class ServiceTest : public ::testing::Test {
 protected:
  ServiceTest() : dir_(::testing::UnitTest::GetInstance()->current_test_info()->name()) {
    PrepareLedger(dir_.path());
  }
  fs::path Ledger() const { return dir_.path() / "ledger.db"; }

  ServiceDir dir_;
};

// The same call over HTTP and on the command line gives the same JSON, byte for byte: reads on
// the one ledger, and a save on two copies of it.
TEST_F(ServiceTest, AnswersWhatTheCommandLinePrints) {
  // Copied before any call, so both sides start from the same rows and the save can give the same
  // numbers on each.
  fs::copy_file(Ledger(), dir_.path() / "cli.db");
  DavuzdProcess service(dir_.path());
  struct Case {
    const char* target;
    std::string args;
  };
  // The order matters, as both ledgers carry their state from case to case: the list after the
  // save sees its records, and the second undo meets a ledger on which the first was already made.
  const Case cases[] = {
      {"CheckInfos.GetCheckID", R"({"arp": true})"},
      {"NewBillCheck.getlist",
       R"({"props": {"bArp": true, "iCheckType": 0, "iBillType": 1, "iCheckmanner": 0, "sFilter": "b.FCustomer=1004"}})"},
      {"CheckInfos.GetItemBalList", R"({"iType": 3, "lngInvoiceID": 4})"},
      {"CheckInfos.getlist", R"({"arp": true})"},
      {"NewBillCheck.SaveCheckinfo", CliCase("settlement.json")},
      {"CheckInfos.GetCheckInfoList", R"({"arp": true, "prop": {}})"},
      {"NewBillCheck.UnDoCheck", R"({"Vect": [{"FID": 1}], "arp": true, "CheckID": 1})"},
      {"NewBillCheck.UnDoCheck", R"({"Vect": [{"FID": 1}], "arp": true, "CheckID": 1})"},
  };
  auto client = service.Client();
  for (const Case& c : cases) {
    // The temporary stream is closed at the end of this statement, so the file is complete before
    // the command reads it. Passing a file also spares quoting JSON for the shell.
    std::ofstream(dir_.path() / "args.json") << c.args;
    const auto [cli, code] = Shell("cd '" + dir_.path().string() + "' && " + DAVUZ_BIN + " call cli.db " +
                                   c.target + " --args args.json --lang en");
    // The first dot becomes a slash: "CheckInfos.GetCheckID" is posted to
    // "/v1/CheckInfos/GetCheckID".
    std::string path = std::string("/v1/") + c.target;
    path[path.find('.')] = '/';
    const auto answer = client->Post(path.c_str(), c.args, "application/json");
    ASSERT_TRUE(answer) << c.target;
    EXPECT_EQ(answer->body, cli) << c.target;
    // Success must agree on both sides; which error status goes with which exit code is not
    // compared.
    EXPECT_EQ(answer->status == 200, code == 0) << c.target << " " << answer->status;
  }
}

TEST_F(ServiceTest, RefusesBodiesAboveTheLimitAndKeepsServing) {
  DavuzdProcess service(dir_.path(), {"--max-body", "1000"});
  auto client = service.Client();
  // 2024 bytes: 2000 of padding and 24 of JSON around it, about twice the limit of 1000.
  const std::string big = R"({"arp": true, "pad": ")" + std::string(2000, 'x') + "\"}";
  const auto refused = client->Post("/v1/CheckInfos/GetCheckID", big, "application/json");
  ASSERT_TRUE(refused);
  EXPECT_EQ(refused->status, 413);
  EXPECT_NE(refused->body.find("the request body is larger than the service accepts"), std::string::npos);
  // A new client, so the result does not depend on whether the refused connection was kept open.
  const auto served = service.Client()->Post("/v1/CheckInfos/GetCheckID", R"({"arp": true})", "application/json");
  ASSERT_TRUE(served);
  EXPECT_EQ(served->status, 200);
}

// A client that sends half a request and stalls neither blocks others nor holds its worker
// beyond the time for its next bytes; a request line of garbage gets 400.
TEST_F(ServiceTest, LetsSlowAndMalformedClientsGo) {
  // With two workers, the stalled connection can hold one and leaves the other for the calls
  // below.
  DavuzdProcess service(dir_.path(), {"--io-timeout-s", "1", "--workers", "2"});
  const auto connect_raw = [&] {
    // A bare socket, because an HTTP client would send only whole, well-formed requests. The
    // caller closes it.
    const int sock = socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_port = htons(static_cast<uint16_t>(service.port()));
    inet_pton(AF_INET, "127.0.0.1", &address.sin_addr);
    EXPECT_EQ(connect(sock, reinterpret_cast<sockaddr*>(&address), sizeof address), 0);
    return sock;
  };
  const int stalled = connect_raw();
  // Announces 100 bytes of body and sends 6, so the service is left waiting for the other 94.
  const std::string half = "POST /v1/CheckInfos/GetCheckID HTTP/1.1\r\nHost: x\r\nContent-Length: 100\r\n\r\n{\"arp\"";
  ASSERT_EQ(send(stalled, half.data(), half.size(), 0), static_cast<ssize_t>(half.size()));

  const auto started = std::chrono::steady_clock::now();
  for (int round = 0; round < 3; ++round) {
    const auto answer = service.Client()->Post("/v1/CheckInfos/GetCheckID", R"({"arp": true})", "application/json");
    ASSERT_TRUE(answer);
    EXPECT_EQ(answer->status, 200);
  }
  // Below the one-second timeout: the three calls cannot have waited for the stalled connection to
  // be dropped.
  EXPECT_LT(std::chrono::steady_clock::now() - started, std::chrono::milliseconds(900));

  // The stalled connection is closed by the service once its second has passed.
  timeval wait{5, 0};
  // Bounds the test's own wait. If the service never lets go, `recv` gives -1 after 5 seconds and
  // the check fails instead of hanging; 0 is a plain close, and more than 0 an answer sent before
  // it.
  setsockopt(stalled, SOL_SOCKET, SO_RCVTIMEO, &wait, sizeof wait);
  char buffer[512];
  const ssize_t got = recv(stalled, buffer, sizeof buffer, 0);
  EXPECT_LT(std::chrono::steady_clock::now() - started, std::chrono::seconds(4));
  EXPECT_GE(got, 0) << "the stalled client was not let go";
  close(stalled);

  const int garbage = connect_raw();
  const std::string line = "\x01\x02 nonsense\r\n\r\n";
  send(garbage, line.data(), line.size(), 0);
  const ssize_t answered = recv(garbage, buffer, sizeof buffer - 1, 0);
  ASSERT_GT(answered, 0);
  EXPECT_EQ(std::string(buffer, static_cast<size_t>(answered)).rfind("HTTP/1.1 400", 0), 0u);
  close(garbage);
  const auto after = service.Client()->Get("/healthz");
  ASSERT_TRUE(after);
  EXPECT_EQ(after->status, 200);
}

// A call that outlives the service's time for one request is rolled back and answered 503;
// the worker is free for the next call.
TEST_F(ServiceTest, EndsACallThatRunsOutOfTimeAndKeepsNothing) {
  DavuzdProcess service(dir_.path(), {"--request-timeout-ms", "400"});
  // Held by the test for the whole call, so the save cannot write and must run into its 400 ms.
  WriteLock lock(Ledger());
  const auto answer = service.Client()->Post("/v1/NewBillCheck/SaveCheckinfo", CliCase("settlement.json"),
                                            "application/json");
  // Freed only once the answer is in, and before the next save, which needs the lock itself.
  lock.Release();
  ASSERT_TRUE(answer);
  EXPECT_EQ(answer->status, 503) << answer->body;
  EXPECT_NE(answer->body.find("the call did not end within 400 ms and was rolled back"), std::string::npos);
  EXPECT_EQ(Count(Ledger(), "t_RP_NewCheckInfo"), 0);
  const auto next = service.Client()->Post("/v1/NewBillCheck/SaveCheckinfo", CliCase("settlement.json"),
                                          "application/json");
  ASSERT_TRUE(next);
  EXPECT_EQ(next->status, 200) << next->body;
  // One save of this file writes two rows, so a total of 2 also shows that the timed-out call
  // added none later.
  EXPECT_EQ(Count(Ledger(), "t_RP_NewCheckInfo"), 2);
}

// SIGTERM: the save in flight finishes and is answered, then the service exits 0.
TEST_F(ServiceTest, DrainsOnSigterm) {
  DavuzdProcess service(dir_.path());
  WriteLock lock(Ledger());
  // On a thread of its own, since the call returns only after this thread releases the lock.
  auto in_flight = std::async(std::launch::async, [&] {
    return service.Client()->Post("/v1/NewBillCheck/SaveCheckinfo", CliCase("settlement.json"),
                                  "application/json");
  });
  std::this_thread::sleep_for(std::chrono::milliseconds(300));  // the save waits for the lock now
  // Not `Stop`, which would wait here for an exit that the held lock prevents.
  kill(service.pid(), SIGTERM);
  // Time for the signal to be handled while the save is still waiting; released sooner, the save
  // could end before draining began.
  std::this_thread::sleep_for(std::chrono::milliseconds(200));
  lock.Release();
  const auto answer = in_flight.get();
  ASSERT_TRUE(answer);
  EXPECT_EQ(answer->status, 200) << answer->body;
  // Signal 0 delivers nothing: this only waits for the exit already under way and collects its
  // code.
  EXPECT_EQ(service.Stop(0), 0) << service.Log();
  EXPECT_EQ(Count(Ledger(), "t_RP_NewCheckInfo"), 2);
  EXPECT_NE(service.Log().find("davuzd: stopped"), std::string::npos);
}

TEST_F(ServiceTest, ServesHttpsWithTheCertificateGiven) {
  const std::string dir = dir_.path().string();
  // The client connects by address and checks the certificate against it, hence the IP entry in
  // subjectAltName.
  const auto [out, code] = Shell("cd '" + dir +
                                 "' && openssl req -x509 -newkey rsa:2048 -nodes -keyout key.pem -out cert.pem "
                                 "-days 1 -subj /CN=127.0.0.1 -addext subjectAltName=IP:127.0.0.1 2>&1");
  if (code != 0) GTEST_SKIP() << "no openssl command to make a certificate: " << out;
  DavuzdProcess service(dir_.path(), {"--tls-cert", dir + "/cert.pem", "--tls-key", dir + "/key.pem"});
  httplib::SSLClient client("127.0.0.1", service.port());
  // The certificate is self-signed, so it is also the authority the client verifies it with.
  client.set_ca_cert_path((dir + "/cert.pem").c_str());
  client.enable_server_certificate_verification(true);
  client.set_bearer_token_auth(kAdminToken);
  const auto answer = client.Post("/v1/CheckInfos/GetCheckID", R"({"arp": true})", "application/json");
  ASSERT_TRUE(answer) << httplib::to_string(answer.error());
  EXPECT_EQ(answer->status, 200);
  // Plain HTTP on the TLS port may fail outright or get an error status; only a 200 is wrong.
  httplib::Client plain("127.0.0.1", service.port());
  EXPECT_FALSE(plain.Get("/healthz") && plain.Get("/healthz")->status == 200);
}

// Runs the program through `Shell`, not `DavuzdProcess`, whose constructor throws when no port is
// announced and gives no exit code.
TEST_F(ServiceTest, RefusesToStart) {
  const std::string dir = dir_.path().string();
  const std::string base = std::string(DAVUZD_BIN) + " --ledger '" + dir + "/ledger.db' --users '" + dir + "/users.json'";
  std::ofstream(dir_.path() / "stranger.json")
      << R"({"users": [{"token_sha256": ")" << service::Sha256Hex("x") << R"(", "user": "stranger"}]})";
  struct Case {
    std::string arguments;
    const char* message;
  };
  // The ledger and users file in `base` are valid, so the added arguments alone cause each
  // refusal.
  const Case cases[] = {
      {" --listen 0.0.0.0:0", "plain HTTP only on a loopback address"},
      {" --listen nowhere", "--listen takes HOST:PORT"},
      {" --listen 127.0.0.1:0 --tls-cert a.pem", "--tls-cert and --tls-key go together"},
  };
  for (const Case& c : cases) {
    const auto [out, code] = Shell(base + c.arguments + " 2>&1");
    EXPECT_NE(code, 0) << c.arguments;
    EXPECT_NE(out.find(c.message), std::string::npos) << out;
  }
  const auto [out, code] = Shell(std::string(DAVUZD_BIN) + " --ledger '" + dir + "/ledger.db' --users '" + dir +
                                 "/stranger.json' --listen 127.0.0.1:0 2>&1");
  EXPECT_EQ(code, 1);
  EXPECT_NE(out.find("the users file names \"stranger\", who is no user of the ledger (t_User)"), std::string::npos)
      << out;
  // The token is piped in with a line end, yet the digest must be that of the bare token: a hash
  // that included the newline would match no bearer token sent by a client.
  const auto [digest, hashed] = Shell("printf 'admin-token\\n' | " + std::string(DAVUZD_BIN) + " hash-token");
  EXPECT_EQ(hashed, 0);
  EXPECT_EQ(digest, service::Sha256Hex(kAdminToken) + "\n");
}

// Every method of the table is an operation with its caller's parameters, required ones marked,
// and the writers accept an Idempotency-Key.
TEST_F(ServiceTest, DescribesEveryMethodInItsOpenApiDocument) {
  DavuzdProcess service(dir_.path());
  const auto answer = service.Client()->Get("/v1/openapi.json");
  ASSERT_TRUE(answer);
  ASSERT_EQ(answer->status, 200);
  const Json document = Json::parse(answer->body);
  EXPECT_EQ(document["openapi"], "3.0.3");
  for (const auto& method : host::MethodTable()) {
    const std::string path = "/v1/" + method.class_name + "/" + method.method_name;
    // Must stop the test on failure: the lookups below are on a const document, where `[]` with a
    // missing key is undefined.
    ASSERT_TRUE(document["paths"].contains(path)) << path;
    const Json& operation = document["paths"][path]["post"];
    const Json& schema = operation["requestBody"]["content"]["application/json"]["schema"];
    for (const auto& param : method.params) {
      const bool from_caller = param.source == host::ArgSource::Caller;
      // Checked both ways: a parameter with another source must not appear in the schema.
      EXPECT_EQ(schema["properties"].contains(param.name), from_caller) << path << " " << param.name;
      if (!from_caller) continue;
      // A schema may leave out "required" altogether, so its presence is tested before the list is
      // searched.
      const bool required = schema.contains("required") &&
                            std::find(schema["required"].begin(), schema["required"].end(), param.name) !=
                                schema["required"].end();
      EXPECT_EQ(required, !param.optional) << path << " " << param.name;
    }
    EXPECT_EQ(operation.contains("parameters"), method.writes) << path;
    for (const char* status : {"200", "400", "401", "403", "404", "409", "500"}) {
      EXPECT_TRUE(operation["responses"].contains(status)) << path << " " << status;
    }
  }
}

}  // namespace
}  // namespace davuz::test
