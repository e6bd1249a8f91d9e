// The checker keys of the record-making methods: filled with the caller, refused when they name
// another user (unless the token is trusted), left alone on the other methods.
#include "apps/davuzd/checker_identity.h"

#include <gtest/gtest.h>

namespace davuz::service {
namespace {

using host::Json;

// Runs StampChecker over a table of calls made by user 7 and checks two results: whether the call
// is refused and, if not, how the arguments look afterwards.
TEST(CheckerIdentity, FillsChecksOrRefusesTheChecker) {
  struct Case {
    const char* name;
    const char* class_name;
    const char* method_name;
    const char* args;
    bool trusted;
    bool refused;
    const char* after;  // the arguments afterwards when not refused
  };
  // The rows also pin the details of a fill: "fchecker" is recognised in lower case and keeps its
  // spelling with no second key added, and a matching " 7" stays text instead of becoming a
  // number. One wrong row among several refuses the whole call.
  const Case kCases[] = {
      {"left out: the caller", "NewBillCheck", "SaveCheckinfo", R"({"vctBill":[{"FContactID":4},{"FContactID":28}]})",
       false, false, R"({"vctBill":[{"FContactID":4,"FChecker":7},{"FContactID":28,"FChecker":7}]})"},
      {"blank or null: the caller", "NewBillCheck", "SaveCheckinfo", R"({"vctBill":[{"fchecker":" "},{"FChecker":null}]})",
       false, false, R"({"vctBill":[{"fchecker":7},{"FChecker":7}]})"},
      {"the caller, as a number or text", "NewBillCheck", "SaveCheckinfo",
       R"({"vctBill":[{"FChecker":7},{"FChecker":" 7"}]})", false, false,
       R"({"vctBill":[{"FChecker":7},{"FChecker":" 7"}]})"},
      {"another user in the second row", "NewBillCheck", "SaveCheckinfo",
       R"({"vctBill":[{"FChecker":7},{"FChecker":16394}]})", false, true, ""},
      {"not a user id", "NewBillCheck", "SaveCheckinfo", R"({"vctBill":[{"FChecker":"7 or 1=1"}]})", false, true, ""},
      {"a trusted token names another", "NewBillCheck", "SaveCheckinfo", R"({"vctBill":[{"FChecker":16394}]})", true,
       false, R"({"vctBill":[{"FChecker":16394}]})"},
      {"record writer", "clsCheckInfo", "SaveCheckinfo", R"({"propBill":{"FChecker":8}})", false, true, ""},
      {"by number, left out", "NewBillCheck", "SaveCheckByNumber", R"({"propBill":{"FBillID":3}})", false, false,
       R"({"propBill":{"FBillID":3,"FChecker":7}})"},
      {"row allocation's user", "NewBillCheck", "DoAutocheck", R"({"prop":{"UserID":16394}})", false, true, ""},
      {"other methods untouched", "NewBillCheck", "UnDoCheck", R"({"Vect":[{"FChecker":16394}]})", false, false,
       R"({"Vect":[{"FChecker":16394}]})"},
  };
  for (const Case& c : kCases) {
    // Names the row in a failure message; the EXPECT checks do not stop the loop, so the later
    // rows still run.
    SCOPED_TRACE(c.name);
    // StampChecker changes the arguments in place, so each row parses its own copy.
    Json args = Json::parse(c.args);
    const auto refusal = StampChecker(c.class_name, c.method_name, args, 7, c.trusted);
    EXPECT_EQ(refusal.has_value(), c.refused);
    // After a refusal the arguments are not compared, so this test does not fix what state they
    // are left in.
    if (!c.refused) {
      // Comparing parsed values instead of text keeps spacing out of the result.
      EXPECT_EQ(args, Json::parse(c.after));
    }
  }
}

}  // namespace
}  // namespace davuz::service
