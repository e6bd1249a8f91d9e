// Concurrency stress: 4 and 16 worker processes save and undo on the same documents at once,
// each asking for more than is left. No caller sees a busy or locked database, every refusal
// changes nothing (the records left are exactly the workers' saves less their undos), and the
// ledger's invariants hold.
#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "tests/robust/child_process.h"
#include "tests/robust/robust_fixture.h"

namespace davuz::test {
namespace {

using robust::ChildProcess;

class ConcurrencyStress : public RobustTest {
 protected:
  void Run(int workers, int steps) {
    std::vector<std::unique_ptr<ChildProcess>> children;
    for (int i = 0; i < workers; ++i) {
      children.push_back(std::make_unique<ChildProcess>(
          std::vector<std::string>{ROBUST_WORKER, path_, std::to_string(1000 + i), std::to_string(steps)}));
      ASSERT_TRUE(children.back()->started());
    }
    std::map<std::string, int> outcomes;
    std::map<int32_t, Currency> net;
    for (auto& child : children) {
      bool done = false;
      for (const std::string& line : child->ReadAll()) {
        std::istringstream words(line);
        std::string word;
        words >> word;
        ++outcomes[word];
        if (word == "unexpected") ADD_FAILURE() << "a caller saw: " << line;
        if (word == "done") done = true;
        if (word == "net") {
          int32_t contact = 0;
          std::string amount;
          words >> contact >> amount;
          net[contact] += Currency::Parse(amount);
        }
      }
      EXPECT_TRUE(done) << "a worker stopped before its end";
      const int status = child->Wait();
      EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
    }
    // The workers raced: some saves were refused for asking more than was left.
    EXPECT_GT(outcomes["refused"], 0);
    EXPECT_GT(outcomes["saved"], 0);
    EXPECT_GT(outcomes["undone"], 0);

    // What is verified on each document is what the workers' successful calls left.
    for (const robust::CheckShape& shape : shapes_) {
      for (const robust::ShapeRow& row : shape.rows) {
        const Variant total =
            Scalar("select sum(FCheckAmount) from t_rp_NewCheckInfo where FContactID=" + std::to_string(row.contact));
        EXPECT_EQ(total.IsNull() ? Currency{} : total.ToCurrency(), net[row.contact]) << "document " << row.contact;
      }
    }
    ExpectInvariants(std::to_string(workers) + " workers");
  }
};

TEST_F(ConcurrencyStress, FourWorkers) { Run(4, 40); }

TEST_F(ConcurrencyStress, SixteenWorkers) { Run(16, 10); }

}  // namespace
}  // namespace davuz::test
