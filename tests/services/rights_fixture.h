// A small ledger per test for the rights services: users of every kind, partners, departments
// and employees, ledger rows that carry them, and the security, row-access and options
// components registered for the test's life.
#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <set>
#include <string>
#include <vector>

#include "foundation/cparse.h"
#include "foundation/vocabulary.h"
#include "frame/data_source.h"
#include "outside/data_access.h"
#include "outside/security_info.h"
#include "outside/system_profile.h"
#include "platform/component_registry.h"
#include "schema/installation_rows.h"
#include "tests/support/ledger_rows.h"
#include "tests/support/ledger_test.h"

namespace davuz::test {

// Users of the fixture (the administrator 16394 comes with the installation rows).
inline constexpr int kAdmin = schema::AdministratorUserId;
inline constexpr int kClerk = 20;      ///< item rights apply (FDataVokeType 1)
inline constexpr int kFree = 21;       ///< FDataVokeType 2: item rights do not apply
inline constexpr int kClerk3 = 22;     ///< FDataVokeType 3: item rights apply
inline constexpr int kForbidden = 23;  ///< a disabled account
inline constexpr int kGroup = 30;      ///< a user group; kClerk is a member
inline constexpr int kUnknown = 999;   ///< no row in t_User

// Items: customers (class 1) with group numbers, departments (2), employees (3), a partner of
// the extra class 1001.
inline constexpr int kCustGroup01 = 101;  ///< "01"
inline constexpr int kCust01001 = 102;    ///< "01.001"
inline constexpr int kCust01002 = 103;    ///< "01.002"
inline constexpr int kCust02001 = 104;    ///< "02.001"
inline constexpr int kDept1 = 301;
inline constexpr int kDept2 = 302;
inline constexpr int kEmp1 = 401;
inline constexpr int kEmp2 = 402;
inline constexpr int kExtra1 = 501;  ///< class 1001, granted
inline constexpr int kExtra2 = 502;  ///< class 1001, not granted

/// Ledger rows of the fixture by number: customer, department, employee.
struct ContactRow {
  const char* number;
  int customer;
  int department;
  int employee;
  int item_class = 1;
};

inline const ContactRow kContacts[] = {
    {"R1", kCust01001, kDept1, kEmp1},     // everything granted
    {"R2", kCust01002, kDept1, kEmp1},     // customer granted only through the group
    {"R3", kCust02001, kDept1, kEmp1},     // customer outside every grant
    {"R4", kCust01001, kDept2, kEmp1},     // department not granted
    {"R5", kCust01001, kDept1, kEmp2},     // employee not granted
    {"R6", kCust01001, 0, 0},              // no department, no employee
    {"R7", kCust01001, -1, -1},            // "none" department and employee
    {"R8", kCustGroup01, kDept1, kEmp1},   // the group item itself
    {"R9", kExtra1, kDept1, kEmp1, 1001},  // partner of the extra class, granted
    {"R10", kExtra2, kDept1, kEmp1, 1001}, // partner of the extra class, not granted
};

/// The shared per-test ledger with the fixture's users, items and ledger rows, and the
/// security, row-access and options components registered for the test's life.
class RightsTest : public LedgerTest {
 protected:
  void SetUp() override {
    LedgerTest::SetUp();
    std::vector<std::string> statements;
    AddLedger(statements);
    ExecSqlite(statements);

    using platform::TransactionAttribute;
    registrations_.push_back(std::make_unique<platform::ScopedRegistration>(
        outside::kSecurityInfoProgId, TransactionAttribute::Supported,
        [] { return outside::CreateTableSecurityInfo(); }));
    registrations_.push_back(std::make_unique<platform::ScopedRegistration>(
        outside::kDataAccessProgId, TransactionAttribute::NotSupported,
        [] { return outside::CreateTableDataAccess(); }));
    registrations_.push_back(std::make_unique<platform::ScopedRegistration>(
        outside::kSystemProfileProgId, TransactionAttribute::Supported,
        [] { return outside::CreateTableSystemProfile(); }));
  }

  void TearDown() override {
    sources_.clear();
    registrations_.clear();
    LedgerTest::TearDown();
  }

  static void AddLedger(std::vector<std::string>& out) {
    auto user = [&](int id, const char* name, int voke, int is_group, int forbidden) {
      out.push_back("INSERT INTO t_User (FUserID, FName, FDataVokeType, FIsGroup, FForbidden) VALUES (" +
                    std::to_string(id) + ", '" + name + "', " + std::to_string(voke) + ", " +
                    std::to_string(is_group) + ", " + std::to_string(forbidden) + ")");
    };
    user(kClerk, "clerk", 1, 0, 0);
    user(kFree, "free", 2, 0, 0);
    user(kClerk3, "clerk3", 3, 0, 0);
    user(kForbidden, "gone", 1, 0, 1);
    user(kGroup, "cashiers", 0, 1, 0);
    out.push_back("INSERT INTO t_Group (FGroupID, FUserID) VALUES (" + std::to_string(kGroup) + ", " +
                  std::to_string(kClerk) + ")");

    auto item = [&](int id, int item_class, const char* number) {
      out.push_back("INSERT INTO t_Item (FItemID, FItemClassID, FNumber, FName, FParentID, FDetail) VALUES (" +
                    std::to_string(id) + ", " + std::to_string(item_class) + ", '" + number + "', 'n" +
                    number + "', 0, 1)");
    };
    item(kCustGroup01, 1, "01");
    item(kCust01001, 1, "01.001");
    item(kCust01002, 1, "01.002");
    item(kCust02001, 1, "02.001");
    item(kDept1, 2, "D1");
    item(kDept2, 2, "D2");
    item(kEmp1, 3, "E1");
    item(kEmp2, 3, "E2");
    item(kExtra1, 1001, "X1");
    item(kExtra2, 1001, "X2");

    for (const ContactRow& row : kContacts) {
      out.push_back(ContactInsert({.number = row.number,
                                   .date = "",
                                   .customer = row.customer,
                                   .department = row.department,
                                   .employee = row.employee,
                                   .amount_for = "100",
                                   .remain_for = "100",
                                   .explanation = std::nullopt,
                                   .item_class = row.item_class},
                                  RowsThrough::kSqlite));
    }
  }

  /// The property string of a call made by `user_id` from subsystem `sub`.
  std::string Sdsn(int user_id, const std::string& sub = "AR") const {
    return SdsnOf(user_id, "u" + std::to_string(user_id), "SubID=" + sub);
  }
  /// A data source of a call made by `user_id` from subsystem `sub`.
  frame::CDataSource& As(int user_id, const std::string& sub = "AR") { return FromSdsn(Sdsn(user_id, sub)); }
  frame::CDataSource& FromSdsn(const std::string& sdsn) {
    auto parse = std::make_shared<foundation::CParse>();
    parse->ParseString(sdsn);
    auto source = std::make_unique<frame::CDataSource>();
    source->SetParseObject(parse);
    sources_.push_back(std::move(source));
    return *sources_.back();
  }

  /// The FNumber values of the rows `sql` returns.
  std::set<std::string> Numbers(const std::string& sql) const {
    std::set<std::string> numbers;
    foundation::RecordsetPtr rs = Query(sql);
    for (rs->MoveFirst(); !rs->IsEOF(); rs->MoveNext()) numbers.insert(rs->Value("FNumber").ToString());
    return numbers;
  }

  std::vector<std::unique_ptr<frame::CDataSource>> sources_;
  std::vector<std::unique_ptr<platform::ScopedRegistration>> registrations_;
};

}  // namespace davuz::test
