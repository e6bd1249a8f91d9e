// Installation rows of a ledger database, as plain INSERT statements that run unchanged on SQL
// Server and on the embedded SQLite engine.
#include "schema/installation_rows.h"

#include <optional>
#include <string_view>
#include <utility>

#include "foundation/text.h"

namespace davuz::schema {
namespace {

std::string Number(std::optional<int> value) {
  return value ? std::to_string(*value) : std::string("NULL");
}

/// One row of t_DataTypeInfo: how a value of one ADO type is declared and bound. Fixed-size
/// types carry no maximum precision, so that a declaration names the type alone ("int", not
/// "int(0)"); sized types carry their largest size, and decimal its scale range.
struct TypeRow {
  int data_type;
  std::string_view type_name;
  int bind_type;
  int actual_type;
  std::optional<int> actual_size;
  std::optional<int> max_precision;
  std::optional<int> min_scale;
  std::optional<int> max_scale;
};

// The values SQL Server's own type information gives for these types: dates bind as
// timestamps (adDBTimeStamp 135), money keeps four decimals, texts are sized by the caller.
constexpr TypeRow kTypeRows[] = {
    {2, "smallint", 2, 2, 2, std::nullopt, std::nullopt, std::nullopt},
    {3, "int", 3, 3, 4, std::nullopt, std::nullopt, std::nullopt},
    {4, "real", 4, 4, 4, std::nullopt, std::nullopt, std::nullopt},
    {5, "float", 5, 5, 8, std::nullopt, std::nullopt, std::nullopt},
    {6, "money", 6, 6, 8, std::nullopt, 4, 4},
    {7, "datetime", 135, 135, 8, std::nullopt, std::nullopt, std::nullopt},
    {11, "bit", 11, 11, 1, std::nullopt, std::nullopt, std::nullopt},
    {14, "decimal", 131, 131, std::nullopt, 38, 0, 38},
    {17, "tinyint", 17, 17, 1, std::nullopt, std::nullopt, std::nullopt},
    {20, "bigint", 20, 20, 8, std::nullopt, std::nullopt, std::nullopt},
    {129, "char", 129, 129, std::nullopt, 8000, std::nullopt, std::nullopt},
    {130, "nchar", 130, 130, std::nullopt, 4000, std::nullopt, std::nullopt},
    {131, "decimal", 131, 131, std::nullopt, 38, 0, 38},
    {133, "datetime", 135, 135, 8, std::nullopt, std::nullopt, std::nullopt},
    {135, "datetime", 135, 135, 8, std::nullopt, std::nullopt, std::nullopt},
    {200, "varchar", 200, 200, std::nullopt, 8000, std::nullopt, std::nullopt},
    {201, "text", 201, 201, std::nullopt, std::nullopt, std::nullopt, std::nullopt},
    {202, "nvarchar", 202, 202, std::nullopt, 4000, std::nullopt, std::nullopt},
    {203, "ntext", 203, 203, std::nullopt, std::nullopt, std::nullopt, std::nullopt},
};

/// The receivable/payable options with the values a new accounting set starts with. The two
/// excess keys have no built-in default; both are installed as "0" (a contract entry may not
/// be executed beyond its amount) so that every reader finds both rows and agrees.
constexpr std::pair<std::string_view, std::string_view> kArpOptions[] = {
    {"FARCurYear", "0"},           {"FAPCurYear", "0"},
    {"FARCurPeriod", "0"},         {"FAPCurPeriod", "0"},
    {"FARCheckNeedAudit", "1"},    {"FAPCheckNeedAudit", "1"},
    {"FARVoucherNeedAudit", "1"},  {"FAPVoucherNeedAudit", "1"},
    {"FARPreNeedVoucher", "1"},    {"FAPPreNeedVoucher", "1"},
    {"FARByOrderNo", "0"},         {"FAPByOrderNo", "0"},
    {"FARContractControl", "1"},   {"FAPContractControl", "1"},
    {"FARContractAmountExcess", "0"}, {"FAPContractAmountExcess", "0"},
};

/// Class types of the ledger's documents: ledger kind and opening flag of their rows.
struct ClassRow {
  int class_type;
  int type;
  int is_init;
  std::string_view name;
};

constexpr ClassRow kClassRows[] = {
    {1000000, 3, 0, "销售发票"},         {1000002, 3, 0, "销售发票"},
    {1000003, 4, 0, "采购发票"},         {1000004, 4, 0, "采购发票"},
    {1007140, 4, 0, "采购发票"},         {1000021, 1, 0, "其它应收单"},
    {1000022, 2, 0, "其它应付单"},       {1000005, 5, 0, "收款单"},
    {1000014, 5, 0, "预收单"},           {1000015, 5, 0, "退款单"},
    {1000016, 6, 0, "付款单"},           {1000017, 6, 0, "退款单"},
    {1000018, 6, 0, "预付单"},           {1000500, 3, 1, "期初销售发票"},
    {1000501, 3, 1, "期初销售发票"},     {1000502, 4, 1, "期初采购发票"},
    {1000503, 4, 1, "期初采购发票"},     {1000510, 5, 1, "期初预收单"},
    {1000520, 1, 1, "期初其它应收单"},   {1000511, 6, 1, "期初预付单"},
    {1000521, 2, 1, "期初其它应付单"},
};

}  // namespace

std::vector<std::string> InstallationRows() {
  std::vector<std::string> rows;

  for (const TypeRow& type : kTypeRows) {
    rows.push_back(
        "INSERT INTO t_DataTypeInfo (FDataType, FTypeName, FBindType, FActualType, FActualSize, "
        "FMaxPrecision, FMinScale, FMaxScale) VALUES (" +
        std::to_string(type.data_type) + ", " + foundation::SqlQuote(type.type_name) + ", " +
        std::to_string(type.bind_type) + ", " + std::to_string(type.actual_type) + ", " +
        Number(type.actual_size) + ", " + Number(type.max_precision) + ", " +
        Number(type.min_scale) + ", " + Number(type.max_scale) + ")");
  }

  // Saving verifications serializes on every row of the lock table; it needs one.
  rows.push_back("INSERT INTO t_rp_LockTable (FInterID) VALUES (1)");

  // The local currency.
  rows.push_back(
      "INSERT INTO t_Currency (FCurrencyID, FNumber, FName, FScale, FOperator, FExchangeRate) "
      "VALUES (1, 'RMB', '人民币', 2, '*', 1)");

  for (const auto& [key, value] : kArpOptions) {
    rows.push_back("INSERT INTO t_RP_SystemProfile (FCategory, FKey, FValue) VALUES ('ARP', " +
                   foundation::SqlQuote(key) + ", " + foundation::SqlQuote(value) + ")");
  }

  // Item classes the ledger knows by number.
  rows.push_back(
      "INSERT INTO t_ItemClass (FItemClassID, FNumber, FName) VALUES (1, '001', '客户')");
  rows.push_back(
      "INSERT INTO t_ItemClass (FItemClassID, FNumber, FName) VALUES (2, '002', '部门')");
  rows.push_back(
      "INSERT INTO t_ItemClass (FItemClassID, FNumber, FName) VALUES (3, '003', '职员')");
  rows.push_back(
      "INSERT INTO t_ItemClass (FItemClassID, FNumber, FName) VALUES (8, '008', '供应商')");

  for (const ClassRow& bill_type : kClassRows) {
    rows.push_back("INSERT INTO t_rp_BillType (FID, FType, FIsInit, FName) VALUES (" +
                   std::to_string(bill_type.class_type) + ", " + std::to_string(bill_type.type) +
                   ", " + std::to_string(bill_type.is_init) + ", " + foundation::SqlQuote(bill_type.name) + ")");
  }

  // Rights filters select the constant items 0 and -1 from this table: it needs one row.
  rows.push_back("INSERT INTO t_rpBillDeal (FID, FName) VALUES (1, 'default')");

  // The administrators group and the administrator account. An administrator is a member of
  // group 1; the account carries no password here: signing in is the security service's.
  rows.push_back(
      "INSERT INTO t_User (FUserID, FName, FDescription, FDataVokeType, FIsGroup, FForbidden) "
      "VALUES (" +
      std::to_string(AdministratorsGroupId) + ", 'Administrators', '系统管理员组', 0, 1, 0)");
  rows.push_back(
      "INSERT INTO t_User (FUserID, FName, FDescription, FDataVokeType, FIsGroup, FForbidden) "
      "VALUES (" +
      std::to_string(AdministratorUserId) + ", 'administrator', '系统管理员', 0, 0, 0)");
  rows.push_back("INSERT INTO t_Group (FGroupID, FUserID) VALUES (" +
                 std::to_string(AdministratorsGroupId) + ", " +
                 std::to_string(AdministratorUserId) + ")");
  return rows;
}

std::string InstallationScript() {
  std::string out;
  out += "-- Installation rows of the receivable/payable ledger. Generated from\n";
  out += "-- schema/installation_rows.cpp; run after ledger.sql. Do not edit by hand.\n";
  for (const std::string& row : InstallationRows()) out += row + ";\n";
  out += "GO\n";
  return out;
}

}  // namespace davuz::schema
