// Row-access filters: no restriction without rules, the rows a listing keeps under the rules
// of a user in both rule forms, and descriptions that are no plain names never reaching SQL.
#include <gtest/gtest.h>

#include <set>
#include <string>

#include "foundation/vocabulary.h"
#include "services/rights.h"
#include "tests/services/rights_fixture.h"

namespace davuz::test {
namespace {

foundation::VectorPtr Tables(std::initializer_list<const char*> names) {
  auto tables = Vector::Create();
  for (const char* name : names) {
    auto item = Dictionary::Create();
    item->Set("Table", name);
    tables->Add(item);
  }
  return tables;
}

foundation::DictionaryPtr Field(const char* table, const char* alias, const char* column, const char* bill_alias,
                    const char* bill_column) {
  auto item = Dictionary::Create();
  item->Set("DataTable", table);
  item->Set("DataTableAs", alias);
  item->Set("DataCol", column);
  item->Set("BillTableAs", bill_alias);
  item->Set("BillCol", bill_column);
  return item;
}

/// The join list of the verification log: departments, employees and customers of alias b.
foundation::VectorPtr LogFields() {
  auto fields = Vector::Create();
  fields->Add(Field("t_Department", "t11", "FItemID", "b", "FDepartment"));
  fields->Add(Field("t_emp", "t12", "FItemID", "b", "FEmployee"));
  fields->Add(Field("t_item", "t13", "FItemID", "b", "FCustomer"));
  return fields;
}

class AccessFilterTest : public RightsTest {
 protected:
  void Rule(int user_id, const char* table, int item_id) {
    Exec("insert into t_UserRowAccess (FUserID,FDataTable,FItemID) values (" + std::to_string(user_id) +
         ",'" + table + "'," + std::to_string(item_id) + ")");
  }
  void ClerkRules() {
    Rule(kClerk, "t_Department", kDept1);
    Rule(kClerk, "t_Emp", kEmp1);
    Rule(kClerk, "t_Item", kCust01001);
    Rule(kClerk, "t_Item", kCust01002);
  }
  /// The rows of a listing over alias b that appends the access texts as the callers do.
  std::set<std::string> Listed(const foundation::DictionaryPtr& access) {
    std::string sql = "select b.FNumber from t_RP_Contact b ";
    if (access->Value("NeedAccess").ToBool()) sql += access->Value("From").ToString();
    sql += " where 1=1 ";
    if (access->Value("NeedAccess").ToBool()) sql += " and " + access->Value("Where").ToString();
    return Numbers(sql);
  }
};

TEST_F(AccessFilterTest, UserWithoutRulesIsNotRestricted) {
  Rule(kClerk3, "t_Department", kDept2);  // rules of another user do not count
  foundation::DictionaryPtr access;
  EXPECT_TRUE(
      services::GetAccessFilter(As(kClerk), Tables({"t_department", "t_emp", "t_item"}), LogFields(), access, true));
  ASSERT_TRUE(access);
  EXPECT_FALSE(access->Value("NeedAccess").ToBool());
  EXPECT_EQ(access->Value("From").ToString(), "");
  EXPECT_EQ(access->Value("Where").ToString(), "");
  EXPECT_EQ(Listed(access).size(), std::size(kContacts));
}

TEST_F(AccessFilterTest, RestrictedUserSeesOnlyGrantedRowsInBothForms) {
  ClerkRules();
  foundation::DictionaryPtr access;
  ASSERT_TRUE(
      services::GetAccessFilter(As(kClerk), Tables({"t_department", "t_emp", "t_item"}), LogFields(), access, true));
  EXPECT_TRUE(access->Value("NeedAccess").ToBool());
  EXPECT_EQ(access->Value("From").ToString(),
            " left join t_Department t11 on t11.FItemID=b.FDepartment "
            " left join t_Emp t12 on t12.FItemID=b.FEmployee "
            " left join t_Item t13 on t13.FItemID=b.FCustomer ");
  EXPECT_EQ(access->Value("Where").ToString(),
            "(t11.FItemID in (301) or isnull(b.FDepartment,0)<=0) and "
            "(t12.FItemID in (401) or isnull(b.FEmployee,0)<=0) and "
            "(t13.FItemID in (102,103) or isnull(b.FCustomer,0)<=0)");
  // Rows without a department or employee stay in the join form, not in the strict form.
  EXPECT_EQ(Listed(access), (std::set<std::string>{"R1", "R2", "R6", "R7"}));
  ASSERT_TRUE(
      services::GetAccessFilter(As(kClerk), Tables({"t_department", "t_emp", "t_item"}), LogFields(), access, false));
  EXPECT_EQ(Listed(access), (std::set<std::string>{"R1", "R2"}));
}

TEST_F(AccessFilterTest, OnlyTablesAskedForAndRuledAreRestricted) {
  ClerkRules();
  foundation::DictionaryPtr access;
  ASSERT_TRUE(services::GetAccessFilter(As(kClerk), Tables({"t_department", "t_item"}), LogFields(), access, true));
  EXPECT_EQ(Listed(access), (std::set<std::string>{"R1", "R2", "R5", "R6", "R7"}));
  // Rules, but no field to apply them to: nothing to add.
  ASSERT_TRUE(services::GetAccessFilter(As(kClerk), Tables({"t_department"}), Vector::Create(), access, true));
  EXPECT_FALSE(access->Value("NeedAccess").ToBool());
}

TEST_F(AccessFilterTest, TextThatIsNoPlainNameNeverReachesTheStatement) {
  ClerkRules();
  auto fields = LogFields();
  fields->Add(Field("t_Item", "t15", "FItemID", "b", "FCustomer;delete from t_User"));
  foundation::DictionaryPtr access;
  EXPECT_FALSE(services::GetAccessFilter(As(kClerk), Tables({"t_item"}), fields, access, true));
  // A restricted user whose rules cannot be written sees nothing.
  ASSERT_TRUE(access);
  EXPECT_TRUE(access->Value("NeedAccess").ToBool());
  EXPECT_EQ(access->Value("From").ToString().find("delete"), std::string::npos);
  EXPECT_TRUE(Listed(access).empty());

  // A stored rule whose table is no plain name is refused the same way.
  Rule(kClerk3, "t_Item t where 1=1 --", kCust01001);
  auto odd = Vector::Create();
  odd->Add(Field("t_Item t where 1=1 --", "t13", "FItemID", "b", "FCustomer"));
  EXPECT_FALSE(services::GetAccessFilter(As(kClerk3), Tables({"t_Item t where 1=1 --"}), odd, access, true));
  EXPECT_TRUE(Listed(access).empty());
  EXPECT_GT(Query("select count(*) from t_User")->Value(0).ToLong(), 0);
}

TEST_F(AccessFilterTest, MissingComponentReportsFailureWithoutRestriction) {
  platform::ComponentRegistry::Instance().Unregister(outside::kDataAccessProgId);
  foundation::DictionaryPtr access;
  EXPECT_FALSE(services::GetAccessFilter(As(kClerk), Tables({"t_item"}), LogFields(), access, true));
  ASSERT_TRUE(access);
  EXPECT_FALSE(access->Value("NeedAccess").ToBool());
}

}  // namespace
}  // namespace davuz::test
