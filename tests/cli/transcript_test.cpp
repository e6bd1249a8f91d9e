// Runs the command-line transcripts in tests/cli/cases: each file is one test, its commands run
// in order in a fresh directory, and each command's output and exit code are checked.
//
// Transcript format, one directive per line:
//   # ...          a comment
//   $ COMMAND      a shell command (sh -c) run in the file's own empty directory; `davuz` is the
//                  binary under test, $CASES the directory of the transcripts (for input files).
//                  The lines below it, up to the next `$`, check it:
//   | TEXT         one line of the exact standard output (all `|` lines together are all of it)
//   > TEXT         a fragment standard output must contain (several: in this order)
//   ! TEXT         a fragment standard error must contain
//   ? N            the exit code (0 when not given)
// A command that exits with 2 (a usage error) must also write nothing on standard output and
// exactly one line on standard error.
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "tests/support/transcripts.h"

namespace {

namespace fs = std::filesystem;

struct Step {
  int line = 0;
  std::string command;
  std::vector<std::string> exact_stdout;
  bool has_exact = false;
  std::vector<std::string> stdout_fragments;
  std::vector<std::string> stderr_fragments;
  int exit_code = 0;
};

std::vector<Step> ReadTranscript(const fs::path& file) {
  std::ifstream in(file);
  std::vector<Step> steps;
  std::string text;
  int line_no = 0;
  while (std::getline(in, text)) {
    ++line_no;
    if (!text.empty() && text.back() == '\r') text.pop_back();
    if (text.empty() || text[0] == '#') continue;
    const std::string rest = text.size() > 2 ? text.substr(2) : "";
    if (text.rfind("$ ", 0) == 0) {
      steps.push_back(Step{line_no, rest, {}, false, {}, {}, 0});
      continue;
    }
    if (steps.empty()) {
      ADD_FAILURE() << file << ":" << line_no << ": a check before the first command";
      continue;
    }
    Step& step = steps.back();
    switch (text[0]) {
      case '|':
        step.has_exact = true;
        step.exact_stdout.push_back(text.size() > 1 && text[1] == ' ' ? text.substr(2) : text.substr(1));
        break;
      case '>':
        step.stdout_fragments.push_back(rest);
        break;
      case '!':
        step.stderr_fragments.push_back(rest);
        break;
      case '?':
        step.exit_code = std::stoi(rest);
        break;
      default:
        ADD_FAILURE() << file << ":" << line_no << ": unknown directive: " << text;
    }
  }
  return steps;
}

std::string ReadFile(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream out;
  out << in.rdbuf();
  return out.str();
}

class Transcript : public ::testing::TestWithParam<fs::path> {};

TEST_P(Transcript, Runs) {
  const fs::path file = GetParam();
  const fs::path work =
      fs::temp_directory_path() / ("davuz-cli-" + file.stem().string() + "-" + std::to_string(getpid()));
  fs::remove_all(work);
  fs::create_directories(work);
  const std::string bin_dir = fs::path(DAVUZ_BIN).parent_path().string();
  const std::string path_env = bin_dir + ":" + (std::getenv("PATH") ? std::getenv("PATH") : "/usr/bin:/bin");

  for (const Step& step : ReadTranscript(file)) {
    const std::string where = file.filename().string() + ":" + std::to_string(step.line) + ": $ " + step.command;
    const fs::path out_file = work / ".stdout";
    const fs::path err_file = work / ".stderr";
    const std::string shell = "cd '" + work.string() + "' && PATH='" + path_env + "' CASES='" +
                              std::string(DAVUZ_CLI_CASES) + "' TMPDIR='" + work.string() + "' sh -c '" +
                              [&] {
                                std::string quoted;
                                for (char ch : step.command)
                                  quoted += ch == '\'' ? std::string("'\\''") : std::string(1, ch);
                                return quoted;
                              }() +
                              "' >'" + out_file.string() + "' 2>'" + err_file.string() + "' </dev/null";
    const int status = std::system(shell.c_str());
    ASSERT_TRUE(WIFEXITED(status)) << where;
    const int exit_code = WEXITSTATUS(status);
    const std::string out = ReadFile(out_file);
    const std::string err = ReadFile(err_file);
    const std::string shown = "\n--- stdout:\n" + out + "--- stderr:\n" + err;

    EXPECT_EQ(exit_code, step.exit_code) << where << shown;
    if (step.has_exact) {
      std::string expected;
      for (const auto& line : step.exact_stdout) expected += line + "\n";
      EXPECT_EQ(out, expected) << where << shown;
    }
    size_t position = 0;
    for (const auto& fragment : step.stdout_fragments) {
      const size_t found = out.find(fragment, position);
      EXPECT_NE(found, std::string::npos) << where << ": stdout lacks (in order) \"" << fragment << "\"" << shown;
      if (found != std::string::npos) position = found + fragment.size();
    }
    for (const auto& fragment : step.stderr_fragments) {
      EXPECT_NE(err.find(fragment), std::string::npos) << where << ": stderr lacks \"" << fragment << "\"" << shown;
    }
    if (exit_code == 2) {
      EXPECT_TRUE(out.empty()) << where << ": a usage error wrote on stdout" << shown;
      EXPECT_EQ(std::count(err.begin(), err.end(), '\n'), 1) << where << ": a usage error is one line" << shown;
    }
  }
  fs::remove_all(work);
}

std::string CaseName(const ::testing::TestParamInfo<fs::path>& info) {
  return davuz::test::TranscriptCaseName(info.param);
}

// The transcripts of this build: the SQL Server ones need the driver over unixODBC.
std::vector<fs::path> CliTranscripts() {
  std::vector<fs::path> files = davuz::test::TranscriptFiles(DAVUZ_CLI_CASES);
#ifndef DAVUZ_CLI_WITH_ODBC
  std::erase_if(files, [](const fs::path& file) { return file.stem().string().rfind("sqlserver", 0) == 0; });
#endif
  return files;
}

INSTANTIATE_TEST_SUITE_P(Cli, Transcript, ::testing::ValuesIn(CliTranscripts()), CaseName);

}  // namespace
