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
#include "tests/records/ledger_fixture.h"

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

/// A ledger row of t_RP_Contact.
struct Contact {
  int rp = 1;
  int type = 1;
  int pre = 0;
  int is_init = 0;
  std::string number = "N";
  std::string date = "2024-03-01";
  int customer = kAlpha;
  int department = kSales;
  int employee = kLee;
  std::string amount_for = "100";
  std::string remain_for = "0";
  int bill_id = 0;  ///< 0: the ledger row's own id
  std::string explanation = "";
};

/// A verification record of t_RP_NewCheckInfo.
struct Check {
  int fid = 1;      ///< verification number
  int contact = 1;  ///< ledger row (t_RP_Contact.FID)
  int check_type = 0;
  int maner = 1;
  std::string date = "2024-03-05";
  int checker = kAdmin;
  std::string amount = "10";
  std::string amount_for = "";  ///< "" = amount
  std::string remain = "0";
  int transfer = 0;
  int transfer_id = 0;
  int ar_to_ar = 0;
  int pre_to_pre = 0;
  int zx_id = 0;
  int voucher = 0;
  int is_bad = 0;
  int bad_id = 0;
  std::string explanation = "";
  int customer = -1;  ///< -1: the ledger row's
  int department = -1;
  int employee = -1;
  int currency = 1;
  int rp = -1;  ///< -1: the ledger row's
};

/// A verification entry of t_rp_CheckEntry.
struct Entry {
  int inter_id = 0;  ///< the record (t_RP_NewCheckInfo.FInterID)
  int entry_id = 1;
  int item = 0;
  int unit = 0;
  std::string amount = "0";
  std::string qty = "0";
  std::string remain = "0";
  std::string remain_qty = "0";
  std::string contract = "";
  std::string order = "";
};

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
           std::to_string(item_class) + ", " + Lit(number) + ", " + Lit(name) + ")";
  }
  void AddItem(int id, int item_class, const std::string& number, const std::string& name) const {
    Exec(ItemRow(id, item_class, number, name));
  }

  /// Adds a ledger row and returns its FID.
  int AddContact(const Contact& c) const {
    Exec(
        "insert into t_RP_Contact (FRP, FType, FPre, FIsInit, FNumber, FDate, FFincDate, FCustomer, FDepartment, "
        "FEmployee, FCurrencyID, FAmountFor, FAmount, FRemainAmountFor, FRemainAmount, FExplanation) values (" +
        std::to_string(c.rp) + ", " + std::to_string(c.type) + ", " + std::to_string(c.pre) + ", " +
        std::to_string(c.is_init) + ", " + Lit(c.number) + ", '" + c.date + "', '" + c.date + "', " +
        std::to_string(c.customer) + ", " + std::to_string(c.department) + ", " + std::to_string(c.employee) + ", 1, " +
        c.amount_for + ", " + c.amount_for + ", " + c.remain_for + ", " + c.remain_for + ", " + Lit(c.explanation) +
        ")");
    const int id = Scalar("select max(FID) from t_RP_Contact").ToLong();
    Exec("update t_RP_Contact set FBillID=" + std::to_string(c.bill_id ? c.bill_id : id) +
         " where FID=" + std::to_string(id));
    return id;
  }

  /// Adds a verification record for its ledger row and returns its FInterID.
  int AddCheck(const Check& k) const {
    const std::string contact = std::to_string(k.contact);
    auto from_row = [&](int value, const char* column) {
      return value >= 0 ? std::to_string(value)
                        : std::string("(select ") + column + " from t_RP_Contact where FID=" + contact + ")";
    };
    const std::string amount_for = k.amount_for.empty() ? k.amount : k.amount_for;
    Exec(
        "insert into t_RP_NewCheckInfo (FID, FContactID, FBillID, FType, FIsInit, FRP, FCheckType, FCheckManer, "
        "FCheckDate, FChecker, FItemClassID, FCustomer, FDepartment, FEmployee, FCurrencyID, FCheckAmount, "
        "FCheckAmountFor, FRemainAmount, FRemainAmountFor, FExplanation, FTransfer, FTransferID, FARToAR, "
        "FPreToPre, FZXID, FVoucherID, FIsBad, FBadID) select " +
        std::to_string(k.fid) + ", FID, FBillID, FType, FIsInit, " + from_row(k.rp, "FRP") + ", " +
        std::to_string(k.check_type) + ", " + std::to_string(k.maner) + ", '" + k.date + "', " +
        std::to_string(k.checker) + ", (case when FRP=1 then 1 else 8 end), " + from_row(k.customer, "FCustomer") +
        ", " + from_row(k.department, "FDepartment") + ", " + from_row(k.employee, "FEmployee") + ", " +
        std::to_string(k.currency) + ", " + k.amount + ", " + amount_for + ", " + k.remain + ", " + k.remain + ", " +
        Lit(k.explanation) + ", " + std::to_string(k.transfer) + ", " + std::to_string(k.transfer_id) + ", " +
        std::to_string(k.ar_to_ar) + ", " + std::to_string(k.pre_to_pre) + ", " + std::to_string(k.zx_id) + ", " +
        std::to_string(k.voucher) + ", " + std::to_string(k.is_bad) + ", " + std::to_string(k.bad_id) +
        " from t_RP_Contact where FID=" + contact);
    return Scalar("select max(FInterID) from t_RP_NewCheckInfo").ToLong();
  }

  /// Adds a verification entry under its record (document and verification taken from it).
  void AddEntry(const Entry& e) const {
    Exec(
        "insert into t_rp_CheckEntry (FInterID, FID, FContactID, FBillID, FType, FIsInit, FEntryID, FRP, FItemID, "
        "FUnitID, FCheckAmount, FCheckAmountFor, FCheckQuantity, FRemainAmount, FRemainAmountFor, FRemainQuantity, "
        "FContractNo, FOrderNo) select FInterID, FID, FContactID, FBillID, FType, FIsInit, " +
        std::to_string(e.entry_id) + ", FRP, " + std::to_string(e.item) + ", " + std::to_string(e.unit) + ", " +
        e.amount + ", " + e.amount + ", " + e.qty + ", " + e.remain + ", " + e.remain + ", " + e.remain_qty + ", " +
        Lit(e.contract) + ", " + Lit(e.order) + " from t_RP_NewCheckInfo where FInterID=" + std::to_string(e.inter_id));
  }

  static std::string Lit(const std::string& text) {
    std::string out = "'";
    for (char ch : text) {
      out += ch;
      if (ch == '\'') out += '\'';
    }
    return out + "'";
  }

  // Reading rows.
  static const Variant& At(const foundation::RecordsetPtr& rs, size_t row, const std::string& column) {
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
