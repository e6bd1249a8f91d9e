// A small ledger per test for the verification log, the list and the voucher sources: partners,
// departments, employees, ledger rows, and verification records and entries written with plain
// INSERTs on the shared per-test ledger, and helpers to read the returned rows.
#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <ostream>
#include <string>
#include <vector>

#include "foundation/vocabulary.h"
#include "outside/register_outside.h"
#include "outside/register_rights.h"
#include "schema/installation_rows.h"
#include "tests/support/ledger_fixture.h"
#include "tests/support/ledger_rows.h"

namespace davuz {
/// Amounts print as decimal text in failure messages.
inline void PrintTo(const Currency& amount, std::ostream* out) { *out << amount.ToString(); }
}  // namespace davuz

namespace davuz::test {

inline constexpr int kAdmin = schema::AdministratorUserId;
inline constexpr int kClerk = 20;   ///< item rights apply to this user (FDataVokeType 1)
inline constexpr int kViewer = 21;  ///< may view verifications of both sides, nothing else

// Items.
inline constexpr int kAlpha = 101;   ///< customer "C001"
inline constexpr int kBeta = 102;    ///< customer "C'002" (a quote in the number)
inline constexpr int kGamma = 103;   ///< customer "C003"
inline constexpr int kSupply = 801;  ///< supplier "S001"
inline constexpr int kSales = 301;   ///< department "D01"
inline constexpr int kLee = 401;     ///< employee "E01"

/// Each test gets the record writer's ledger (a public object `owner_` with its frame, subsystem
/// AR) with the rows above (users, rights, items), and the default outside and rights
/// components.
class QueriesFixture : public LedgerFixture {
 protected:
  void SetUp() override {
    LedgerFixture::SetUp();
    outside::RegisterOutsideComponents();
    outside::RegisterRightsComponents();
    ExecSqlite({
        "insert into t_User (FUserID, FName, FDataVokeType, FIsGroup, FForbidden) values (20, 'clerk', 1, 0, 0)",
        "insert into t_User (FUserID, FName, FDataVokeType, FIsGroup, FForbidden) values (21, 'viewer', 0, 0, 0)",
        "insert into t_ObjectAccess (FUserID, FObjectType, FObjectID, FAccessMask) values (21, 2, 103, 16777216)",
        "insert into t_ObjectAccess (FUserID, FObjectType, FObjectID, FAccessMask) values (21, 2, 112, 16777216)",
        "insert into t_ObjectAccess (FUserID, FObjectType, FObjectID, FAccessMask) values (20, 2, 103, 16777216)",
        ItemRow(kAlpha, 1, "C001", "Alpha"),
        ItemRow(kBeta, 1, "C'002", "Beta"),
        ItemRow(kGamma, 1, "C003", "Gamma"),
        ItemRow(kSupply, 8, "S001", "Supply"),
        ItemRow(kSales, 2, "D01", "Sales"),
        ItemRow(kLee, 3, "E01", "Lee"),
    });
  }

  /// The property string of `user_id` (kAdmin, kClerk or kViewer) in `language`, called from
  /// subsystem `sub`.
  std::string SdsnAs(int user_id, const std::string& language = "chs", const std::string& sub = "AR") const {
    const char* name = user_id == kClerk ? "clerk" : user_id == kViewer ? "viewer" : kAdministratorName;
    return SdsnOf(user_id, name, "LANGUAGE=" + language + ";SubID=" + sub);
  }

  /// The INSERT of an item of t_Item.
  static std::string ItemRow(int id, int item_class, const std::string& number, const std::string& name) {
    return "insert into t_Item (FItemID, FItemClassID, FNumber, FName) values (" + std::to_string(id) + ", " +
           std::to_string(item_class) + ", " + SqlLiteral(number) + ", " + SqlLiteral(name) + ")";
  }
  void AddItem(int id, int item_class, const std::string& number, const std::string& name) const {
    Exec(ItemRow(id, item_class, number, name));
  }

  /// Adds a ledger row and returns its FID; its FBillID is its own FID unless it names one.
  int AddContact(const Contact& c) const {
    Exec(ContactInsert(c));
    const int id = Scalar("select max(FID) from t_RP_Contact").ToLong();
    if (c.bill_id == 0) Exec("update t_RP_Contact set FBillID=" + std::to_string(id) + " where FID=" + std::to_string(id));
    return id;
  }
  /// Adds a verification record for its ledger row and returns its FInterID.
  int AddCheck(const Check& k) const {
    Exec(CheckInsert(k));
    return Scalar("select max(FInterID) from t_RP_NewCheckInfo").ToLong();
  }
  void AddEntry(const Entry& e) const { Exec(EntryInsert(e)); }

  // Reading rows.
  static Variant At(const foundation::RecordsetPtr& rs, size_t row, const std::string& column) {
    const int index = rs->FieldIndex(column);
    EXPECT_GE(index, 0) << "no column " << column;
    return rs->Rows().at(row).at(static_cast<size_t>(index < 0 ? 0 : index));
  }
  static std::string Text(const foundation::RecordsetPtr& rs, size_t row, const std::string& column) {
    const Variant& value = At(rs, row, column);
    return value.IsNull() ? "<null>" : value.ToString();
  }
  static Currency Money(const foundation::RecordsetPtr& rs, size_t row, const std::string& column) {
    const Variant& value = At(rs, row, column);
    return value.IsNull() ? Currency() : value.ToCurrency();
  }
  static Currency Amount(const std::string& text) { return Variant(text).ToCurrency(); }
  static std::vector<std::string> Column(const foundation::RecordsetPtr& rs, const std::string& column) {
    std::vector<std::string> out;
    for (size_t row = 0; row < rs->Rows().size(); ++row) out.push_back(Text(rs, row, column));
    return out;
  }
};

}  // namespace davuz::test
