// Runs the HTTP transcripts in tests/apps/davuzd/cases against a real davuzd: each file is one test
// on a fresh demo ledger, its requests sent in order and each answer's status and body checked.
//
// Transcript format, one directive per line:
//   # ...                 a comment
//   $ VERB PATH [as WHO]  a request; WHO is admin (the default), clerk, nobody (a token no file
//                         names) or anonymous (no Authorization header)
//   H Name: value         a request header
//   < TEXT                a line of the request body; "< @FILE" takes the body from a file of
//                         cases/ (or of the command line's cases, tests/apps/davuz/cases)
//   = STATUS              the HTTP status the answer must have
//   h Name: value         a header the answer must carry with exactly that value
//   > TEXT                a fragment the answer's body must contain (several: in this order)
//   | TEXT                one line of the exact body (all `|` lines together are all of it)
//   $ davuz ARGS          the command line on the same ledger (ledger.db in the current
//                         directory), for the rows a request left behind; `|`, `>` check its
//                         standard output and `? N` its exit code
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <cstdio>
#include <sstream>

#include "tests/apps/davuzd/davuzd_process.h"
#include "tests/support/transcripts.h"

namespace davuz::test {
namespace {

struct Step {
  int line = 0;
  std::string verb;  ///< "POST", "GET", or "davuz"
  std::string target;
  std::string who = "admin";
  std::vector<std::pair<std::string, std::string>> headers;
  std::vector<std::string> body;
  std::string body_file;
  int status = -1;
  int exit_code = 0;
  std::vector<std::pair<std::string, std::string>> answer_headers;
  TextChecks text;
};

std::string Trim(const std::string& text) {
  const auto first = text.find_first_not_of(' ');
  if (first == std::string::npos) return "";
  return text.substr(first, text.find_last_not_of(' ') - first + 1);
}

std::pair<std::string, std::string> SplitHeader(const std::string& text) {
  const auto colon = text.find(':');
  return {Trim(text.substr(0, colon)), colon == std::string::npos ? "" : Trim(text.substr(colon + 1))};
}

std::vector<Step> ReadTranscript(const fs::path& file) {
  std::vector<Step> steps;
  for (const TranscriptStep& read : ReadTranscriptSteps(file)) {
    Step& step = steps.emplace_back();
    step.line = read.line;
    if (read.command.rfind("davuz ", 0) == 0) {
      step.verb = "davuz";
      step.target = read.command;
    } else {
      std::istringstream words(read.command);
      std::string as;
      words >> step.verb >> step.target >> as >> step.who;
      if (step.who.empty()) step.who = "admin";
    }
    for (const TranscriptCheck& check : read.checks) {
      if (step.text.Take(check)) continue;
      switch (check.directive) {
        case 'H':
          step.headers.push_back(SplitHeader(check.text));
          break;
        case '<':
          if (check.text.rfind("@", 0) == 0) {
            step.body_file = check.text.substr(1);
          } else {
            step.body.push_back(check.text);
          }
          break;
        case '=':
          step.status = std::stoi(check.text);
          break;
        case '?':
          step.exit_code = std::stoi(check.text);
          break;
        case 'h':
          step.answer_headers.push_back(SplitHeader(check.text));
          break;
        default:
          UnknownDirective(file, check);
      }
    }
  }
  return steps;
}

std::string BodyOf(const Step& step) {
  if (!step.body_file.empty()) {
    for (const fs::path& dir : {fs::path(DAVUZD_CASES), fs::path(DAVUZ_CLI_CASES)}) {
      if (fs::exists(dir / step.body_file)) return ReadWholeFile(dir / step.body_file);
    }
    ADD_FAILURE() << "no body file " << step.body_file;
  }
  std::string body;
  for (const auto& line : step.body) body += line + "\n";
  return body;
}

std::string TokenOf(const std::string& who) {
  if (who == "admin") return kAdminToken;
  if (who == "clerk") return kClerkToken;
  if (who == "nobody") return "nobody-token";
  return "";
}

// Runs a command line with `sh -c` in `dir`; its standard output and exit code.
std::pair<std::string, int> RunShell(const fs::path& dir, const std::string& command) {
  const std::string line = "cd '" + dir.string() + "' && " + std::string(DAVUZ_BIN) + command.substr(5) + " 2>&1";
  FILE* pipe = popen(line.c_str(), "r");
  std::string out;
  char buffer[4096];
  size_t read = 0;
  while ((read = fread(buffer, 1, sizeof buffer, pipe)) > 0) out.append(buffer, read);
  const int status = pclose(pipe);
  return {out, WIFEXITED(status) ? WEXITSTATUS(status) : -1};
}

class HttpTranscript : public ::testing::TestWithParam<fs::path> {};

TEST_P(HttpTranscript, Answers) {
  const fs::path file = GetParam();
  ServiceDir dir(file.stem().string());
  PrepareLedger(dir.path());
  DavuzdProcess service(dir.path());
  for (const Step& step : ReadTranscript(file)) {
    const std::string where = file.filename().string() + ":" + std::to_string(step.line);
    if (step.verb == "davuz") {
      const auto [out, code] = RunShell(dir.path(), step.target);
      EXPECT_EQ(code, step.exit_code) << where << "\n" << out;
      step.text.Expect(where, out);
      continue;
    }
    auto client = service.Client(TokenOf(step.who));
    httplib::Headers headers;
    for (const auto& [name, value] : step.headers) headers.emplace(name, value);
    httplib::Result result = step.verb == "GET" ? client->Get(step.target.c_str(), headers)
                                                : client->Post(step.target.c_str(), headers, BodyOf(step),
                                                               "application/json");
    ASSERT_TRUE(result) << where << ": no answer (" << httplib::to_string(result.error()) << ")";
    EXPECT_EQ(result->status, step.status) << where << "\n" << result->body;
    for (const auto& [name, value] : step.answer_headers) {
      EXPECT_EQ(result->get_header_value(name.c_str()), value) << where << ": header " << name;
    }
    step.text.Expect(where, result->body);
  }
}

INSTANTIATE_TEST_SUITE_P(Cases, HttpTranscript, ::testing::ValuesIn(TranscriptFiles(DAVUZD_CASES)),
                         [](const ::testing::TestParamInfo<fs::path>& info) { return TranscriptCaseName(info.param); });

}  // namespace
}  // namespace davuz::test
