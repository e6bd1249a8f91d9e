// Item-right filters: the exact fragments for each class and form, and the rows a listing of
// the small ledger keeps for administrators, users without item rights and restricted users.
#include <gtest/gtest.h>

#include <set>
#include <string>

#include "foundation/vocabulary.h"
#include "outside/security_info.h"
#include "services/rights.h"
#include "tests/services/rights_fixture.h"

namespace davuz::test {
namespace {

// The grantee test that ends each fragment's lookup: grants made to user 20 or to a group holding
// that user. Its last parenthesis closes one opened by the surrounding text, so an expected string
// has to open "( " just before it.
const std::string kGroupsOf20 =
    "FUserID IN (Select FGroupID From t_Group Where FGroupID <> 0 And FUserID=20 ) OR FUserID=20)";

// The condition form keeps rows whose department is 0 or negative through the "or" branch; a bare
// "in" would drop them because no grant names such an item.
TEST(ItemRightText, DepartmentConditionForm) {
  services::ItemRightFacts facts;
  facts.user_id = 20;
  EXPECT_EQ(services::BuildItemRightFilter(2, "b", false, 0, false, facts),
            " and (b.FDepartment in  ( select FItemID from t_ItemRight  where   FTypeID=2 and ( " + kGroupsOf20 +
                "  )  or b.FDepartment<=0 ) ");
}

// An inner join has no "or" branch, so 0 and -1 are added to the granted set instead. The unions
// remove duplicates, which makes a row with employee 0 match once and not once per t_rpbilldeal
// row. With the number-prefix right, t3 is the granted item and t1 is each item of the same class
// whose number starts with t3's number.
TEST(ItemRightText, EmployeeJoinFormWithNumberPrefixKeepsNoneItems) {
  services::ItemRightFacts facts;
  facts.user_id = 20;
  facts.class_right = services::kItemRightByNumberPrefix;
  EXPECT_EQ(
      services::BuildItemRightFilter(3, "d", false, 0, true, facts),
      " inner join  ( select t1.FItemID from t_Item t1, (Select FItemID From t_ItemRight where "
      "  FTypeID=3 And (" +
          kGroupsOf20 +
          " )  t2,t_Item t3    where t1.FNumber like t3.FNumber+'%' "
          " and t2.FItemID =t3.FItemID   and t1.FItemClassID=t3.FItemClassID "
          " union select 0  from t_rpbilldeal  union select -1 from t_rpbilldeal  )  rt4 on rt4.FItemID=d.FEmployee ");
}

// Class -1 takes its lookup from facts.class_list, so the fixed classes 1, 8, 2 and 3 come first
// and the extra ones follow in the order given.
TEST(ItemRightText, PartnersOfSubsystemListExtraClasses) {
  services::ItemRightFacts facts;
  facts.user_id = 20;
  facts.class_list = services::PartnerClassList({"1001", "1002"});
  EXPECT_EQ(facts.class_list, "(1,8,2,3,1001,1002 ) ");
  EXPECT_EQ(services::BuildItemRightFilter(-1, "b", false, 0, true, facts),
            " inner join  ( select FItemID from t_ItemRight  where   FTypeID in(1,8,2,3,1001,1002 )  and ( " +
                kGroupsOf20 + "  )  rt0 on rt0.FItemID=b.FCustomer ");
}

// Each case picks the column by class, then by the alternative flag together with the side, then
// by the selector. For example, class -1 with selector 2 yields no restriction, but with the
// alternative flag on the payable side it yields FVendor in spite of that selector. Class 5 yields
// nothing in either form.
TEST(ItemRightText, ColumnByClassFlagSelectorAndSide) {
  struct Case {
    int type_id;
    bool alternative;
    int selector;
    bool join_form;
    bool receivable;
    const char* expected_start;  ///< the text up to the granted set; "" for no restriction
  };
  const Case cases[] = {
      {1, false, 0, false, true, " and  x.FCustomer in ( "},
      {8, true, 0, false, false, " and  x.FVendor in ( "},
      {8, true, 0, false, true, " and  x.FCustomer in ( "},
      {-1, false, 1, false, true,
       " and  (case when x.FShower>0 then x.FShower else x.FForeHander end) in ( "},
      {-1, false, 2, false, true, ""},
      {-1, true, 2, false, false, " and  x.FVendor in ( "},
      {3, true, 0, false, true, " and (x.FSalerGroup in  ( "},
      {3, true, 0, false, false, " and (x.FEmployee in  ( "},
      {5, false, 0, false, true, ""},
      {1, false, 1, true, true, " inner join  ( "},
      {8, true, 0, true, false, " inner join  ( "},
      {5, false, 0, true, true, ""},
  };
  for (const Case& c : cases) {
    services::ItemRightFacts facts;
    facts.user_id = 20;
    facts.receivable = c.receivable;
    facts.class_list = services::PartnerClassList({});
    const std::string text = services::BuildItemRightFilter(c.type_id, "x", c.alternative,
                                                            static_cast<uint8_t>(c.selector), c.join_form, facts);
    SCOPED_TRACE("type " + std::to_string(c.type_id) + " selector " + std::to_string(c.selector));
    // An empty expectation needs the whole text compared, since an empty prefix would match any
    // fragment.
    if (*c.expected_start == '\0') {
      EXPECT_EQ(text, "");
    } else {
      EXPECT_EQ(text.substr(0, std::string(c.expected_start).size()), c.expected_start);
      // No alias marker may remain in the finished text, wherever in the fragment it stood.
      EXPECT_EQ(text.find("##tAlias##"), std::string::npos);
    }
  }
  // Join fragments all begin alike, so the table above cannot show their column; it appears in the
  // "on" clause at the end. The join aliases follow the class: -1 gives rt0, 1 gives rt2, 3 gives
  // rt4 and 8 gives rt9, which lets several filters stand in one statement.
  services::ItemRightFacts facts;
  facts.user_id = 20;
  EXPECT_NE(services::BuildItemRightFilter(1, "x", false, 1, true, facts).find("rt2.FItemID=x.FShower "),
            std::string::npos);
  facts.receivable = false;
  EXPECT_NE(services::BuildItemRightFilter(8, "x", true, 0, true, facts).find("rt9.FItemID=x.FVendor "),
            std::string::npos);
}

// Seeds one user with direct and group grants over several classes, plus the options that name
// extra partner classes for each side.
class ItemRightFilterTest : public RightsTest {
 protected:
  void SetUp() override {
    RightsTest::SetUp();
    Grant(1, kClerk, kCust01001);
    Grant(1, kGroup, kCust01002);  // through the clerk's group
    Grant(2, kClerk, kDept1);
    Grant(3, kClerk, kEmp1);
    Grant(1001, kClerk, kExtra1);
    // One department grant is enough to make this user restricted, in contrast to kFree.
    Grant(2, kClerk3, kDept1);
    // The key carries the side and then the class number. The ARNote row has no number there and
    // must not reach the class list.
    Exec("insert into t_RP_SystemProfile (FCategory,FKey,FValue) values ('ARP','FItemClassAR1001','1')");
    Exec("insert into t_RP_SystemProfile (FCategory,FKey,FValue) values ('ARP','FItemClassARNote','x')");
    Exec("insert into t_RP_SystemProfile (FCategory,FKey,FValue) values ('ARP','FItemClassAP1003','1')");
  }
  // FUserID holds either a user or a group, so the same insert serves both kinds of grant.
  void Grant(int type_id, int user_id, int item_id) {
    Exec("insert into t_ItemRight (FTypeID,FUserID,FItemID) values (" + std::to_string(type_id) + "," +
         std::to_string(user_id) + "," + std::to_string(item_id) + ")");
  }
  /// The rows of the ledger a listing over alias b keeps with the user's filters of classes
  /// -1, 2 and 3 in one form.
  std::set<std::string> Listed(frame::CDataSource& source, bool join_form) {
    std::string sql = "select b.FNumber from t_RP_Contact b ";
    std::string conditions;
    // Join fragments must follow the from clause while conditions must follow where, hence the two
    // strings. "where 1=1" lets each condition start with " and" and stays valid when all filters
    // are empty.
    for (int type_id : {-1, 2, 3}) {
      const std::string filter = services::GetItemRightFilter(source, type_id, "b", false, 0, join_form);
      (join_form ? sql : conditions) += filter;
    }
    return Numbers(sql + " where 1=1 " + conditions);
  }
};

// Both forms are tried for each class, because an unrestricted user must get an empty string that
// can be appended to a statement unchanged.
TEST_F(ItemRightFilterTest, AdministratorAndUsersWithoutItemRightsAreNotRestricted) {
  for (int type_id : {-1, 1, 2, 3, 8}) {
    for (bool join_form : {true, false}) {
      EXPECT_EQ(services::GetItemRightFilter(As(kAdmin), type_id, "b", false, 0, join_form), "") << type_id;
      EXPECT_EQ(services::GetItemRightFilter(As(kFree), type_id, "b", false, 0, join_form), "") << type_id;
    }
  }
  // Restricted users get nothing for class 0 or a blank alias either.
  EXPECT_EQ(services::GetItemRightFilter(As(kClerk), 0, "b", false, 0, true), "");
  EXPECT_EQ(services::GetItemRightFilter(As(kClerk), 2, "  ", false, 0, true), "");
  EXPECT_TRUE(services::ItemRightsDisabled(As(kFree)));
  EXPECT_FALSE(services::ItemRightsDisabled(As(kClerk3)));
  EXPECT_NE(services::GetItemRightFilter(As(kClerk3), 2, "b", false, 0, false), "");
}

// Both forms have to keep the same rows, so a change to one needs its counterpart in the other.
// The administrator's count equals the size of kContacts because Numbers returns a set and the
// contact numbers are distinct.
TEST_F(ItemRightFilterTest, RestrictedUserListsOnlyGrantedPartnersDepartmentsAndEmployees) {
  const std::set<std::string> expected{"R1", "R2", "R6", "R7", "R9"};
  EXPECT_EQ(Listed(As(kClerk), true), expected);
  EXPECT_EQ(Listed(As(kClerk), false), expected);
  EXPECT_EQ(Listed(As(kAdmin), true).size(), std::size(kContacts));
}

// The user and class are the same in both calls; the AR or AP argument alone turns 1001 into 1003
// at the end of the list.
TEST_F(ItemRightFilterTest, PartnerClassListComesFromTheCallingSidesOptions) {
  const std::string receivable = services::GetItemRightFilter(As(kClerk, "AR"), -1, "b", false, 0, true);
  EXPECT_NE(receivable.find("  FTypeID in(1,8,2,3,1001 ) "), std::string::npos) << receivable;
  const std::string payable = services::GetItemRightFilter(As(kClerk, "AP"), -1, "b", false, 0, true);
  EXPECT_NE(payable.find("  FTypeID in(1,8,2,3,1003 ) "), std::string::npos) << payable;
}

TEST_F(ItemRightFilterTest, NumberPrefixRightExtendsGroupItemsToTheirSubItems) {
  // Removes the clerk's own customer grants but not the one made to the group, which is why R2
  // stays in both listings below.
  Exec("delete from t_ItemRight where FTypeID=1 and FUserID=" + std::to_string(kClerk));
  Grant(1, kClerk, kCustGroup01);
  const std::string sql = "select b.FNumber from t_RP_Contact b where 1=1 ";
  // Without the rule: the group item and the group's grant only.
  EXPECT_EQ(Numbers(sql + services::GetItemRightFilter(As(kClerk), 1, "b", false, 0, false)),
            (std::set<std::string>{"R2", "R8"}));
  Exec("insert into t_UserItemClassRight (FUserID,FItemClassID,FUserItemClassRight) values (" +
       std::to_string(kClerk) + ",1,4)");
  // Reads the stored right back first, so a wrong listing below cannot be blamed on the lookup of
  // the right. A granted number also matches its own prefix pattern, so R2 and R8 remain when the
  // sub-items join them.
  EXPECT_EQ(services::GetItemClassRight(As(kClerk), kClerk, 1), 4);
  EXPECT_EQ(Numbers(sql + services::GetItemRightFilter(As(kClerk), 1, "b", false, 0, false)),
            (std::set<std::string>{"R1", "R2", "R4", "R5", "R6", "R7", "R8"}));
}

// The refusal must come as a ComError with the access-denied number; an empty filter here would
// list everything to an unknown user.
TEST_F(ItemRightFilterTest, UnknownUserIsRefused) {
  try {
    services::GetItemRightFilter(As(kUnknown), 2, "b", false, 0, true);
    FAIL() << "an unknown user got a filter";
  } catch (const ComError& error) {
    EXPECT_EQ(error.number(), outside::kErrAccessDenied);
    EXPECT_NE(error.description().find("999"), std::string::npos) << error.description();
  }
}

}  // namespace
}  // namespace davuz::test
