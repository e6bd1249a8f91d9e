// Runs the command-line transcripts in tests/apps/davuz/cases: each file is one test, its commands run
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
#include <string>
#include <vector>

#include "tests/support/transcripts.h"

namespace {

namespace fs = std::filesystem;

struct Step {
  int line = 0;
  std::string command;
  davuz::test::TextChecks out;
  std::vector<std::string> stderr_fragments;
  int exit_code = 0;
};

std::vector<Step> ReadTranscript(const fs::path& file) {
  std::vector<Step> steps;
  for (const davuz::test::TranscriptStep& read : davuz::test::ReadTranscriptSteps(file)) {
    Step& step = steps.emplace_back(Step{read.line, read.command, {}, {}, 0});
    for (const davuz::test::TranscriptCheck& check : read.checks) {
      if (step.out.Take(check)) continue;
      if (check.directive == '!') {
        step.stderr_fragments.push_back(check.text);
      } else if (check.directive == '?') {
        step.exit_code = std::stoi(check.text);
      } else {
        davuz::test::UnknownDirective(file, check);
      }
    }
  }
  return steps;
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
    const std::string out = davuz::test::ReadWholeFile(out_file);
    const std::string err = davuz::test::ReadWholeFile(err_file);
    const std::string shown = "\n--- stdout:\n" + out + "--- stderr:\n" + err;

    EXPECT_EQ(exit_code, step.exit_code) << where << shown;
    step.out.Expect(where + ": stdout", out, shown);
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
