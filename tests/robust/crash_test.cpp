// Crash consistency: workers saving and undoing are killed with SIGKILL at random moments,
// and after each kill the ledger file is intact and every invariant holds; undoing what is
// left then gives back the ledger as it was. `davuz init` killed midway leaves no half ledger.
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <random>
#include <string>
#include <thread>
#include <vector>

#include "foundation/vocabulary.h"
#include "tests/robust/child_process.h"
#include "tests/robust/ledger_invariants.h"
#include "tests/robust/robust_fixture.h"

namespace davuz::test {
namespace {

namespace fs = std::filesystem;
using robust::ChildProcess;

class CrashConsistency : public RobustTest {};

TEST_F(CrashConsistency, SavesAndUndosKilledAtRandomMomentsLeaveAWholeLedger) {
  const Snapshot before = Tables();
  std::mt19937 random(20261219);
  int killed_at_work = 0;
  for (int round = 0; round < 30; ++round) {
    const std::string seed = std::to_string(random());
    ChildProcess worker({ROBUST_WORKER, path_, seed, "1000000"});
    ASSERT_TRUE(worker.started());
    // One kill in four lands while the worker starts; the others after a few steps, inside
    // whatever the next step is doing.
    if (random() % 4 != 0) {
      ASSERT_EQ(worker.ReadLine(), "ready");
      for (int steps = static_cast<int>(random() % 6); steps > 0; --steps) {
        const auto line = worker.ReadLine();
        ASSERT_TRUE(line);
        ASSERT_EQ(line->rfind("unexpected", 0), std::string::npos) << *line;
      }
      ++killed_at_work;
    }
    std::this_thread::sleep_for(std::chrono::microseconds(random() % 40000));
    worker.Kill();
    const int status = worker.Wait();
    EXPECT_TRUE(WIFSIGNALED(status)) << "round " << round << ": the worker ended by itself";
    ExpectInvariants("after kill " + std::to_string(round) + " (seed " + seed + ")");
    if (HasFailure()) return;
  }
  EXPECT_GT(killed_at_work, 0);

  // What the kills left is whole verifications: undoing them gives back every table.
  foundation::RecordsetPtr numbers = Query("select distinct FID,FRP from t_rp_NewCheckInfo order by FID");
  try {
    for (; !numbers->IsEOF(); numbers->MoveNext()) {
      Undo({numbers->Value("FID").ToLong()}, numbers->Value("FRP").ToLong() == 1);
    }
  } catch (const ComError& error) {
    FAIL() << error.HexNumber() << " " << error.source() << ": " << error.description();
  }
  ExpectSameRows(before, Tables());
}

/// Runs `davuz init --demo` into an empty directory of its own and kills it after `delay`;
/// answers the directory.
fs::path KilledInit(const fs::path& parent, int round, std::chrono::microseconds delay) {
  const fs::path dir = parent / ("init-" + std::to_string(round));
  fs::create_directories(dir);
  ChildProcess init({DAVUZ_BIN, "init", "--demo", (dir / "ledger.db").string()});
  EXPECT_TRUE(init.started());
  std::this_thread::sleep_for(delay);
  init.Kill();
  init.Wait();
  return dir;
}

/// How long a whole `davuz init --demo` takes here.
std::chrono::microseconds InitDuration(const fs::path& parent) {
  const auto start = std::chrono::steady_clock::now();
  ChildProcess init({DAVUZ_BIN, "init", "--demo", (parent / "timed.db").string()});
  init.ReadAll();
  init.Wait();
  return std::chrono::duration_cast<std::chrono::microseconds>(std::chrono::steady_clock::now() - start);
}

TEST_F(CrashConsistency, InitKilledMidwayLeavesNoLedgerOrAWholeOne) {
  const auto whole = InitDuration(dir_);
  std::mt19937 random(1219);
  for (int round = 0; round < 10; ++round) {
    const auto delay = std::chrono::microseconds(random() % static_cast<uint32_t>(whole.count() + 1));
    const fs::path ledger = KilledInit(dir_, round, delay) / "ledger.db";
    if (!fs::exists(ledger)) continue;
    SCOPED_TRACE("round " + std::to_string(round) + ", killed after " + std::to_string(delay.count()) + " us");
    EXPECT_EQ(robust::IntegrityCheck(ledger.string()), "ok");
    auto connection = db::Connection::Create();
    connection->Open("Provider=SQLite;Data Source=" + ledger.string());
    EXPECT_EQ(connection->Execute("select count(*) from t_RP_Contact")->Value(0).ToLong(), 63);
    EXPECT_EQ(connection->Execute("select count(*) from t_rp_LockTable")->Value(0).ToLong(), 1);
  }
}

TEST_F(CrashConsistency, InitKilledMidwayLeavesNoOtherFiles) {
  const auto whole = InitDuration(dir_);
  std::mt19937 random(1219);
  for (int round = 0; round < 10; ++round) {
    const auto delay = std::chrono::microseconds(random() % static_cast<uint32_t>(whole.count() + 1));
    const fs::path dir = KilledInit(dir_, round, delay);
    for (const auto& entry : fs::directory_iterator(dir)) {
      EXPECT_EQ(entry.path().filename(), "ledger.db") << "left behind after " << delay.count() << " us";
    }
  }
}

}  // namespace
}  // namespace davuz::test
