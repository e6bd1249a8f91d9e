// The update statements of one verified entry and of one document's ledger row and header,
// built as text from the line's values (numbers only) and run on one connection of the call.
#include "records/source_updates.h"

#include <cmath>
#include <initializer_list>
#include <string>
#include <string_view>

#include "foundation/error_numbers.h"
#include "foundation/vocabulary.h"
#include "frame/request_frame.h"
#include "ledger/codes.h"

namespace davuz::records {
namespace {

constexpr const char* kCrLf = "\r\n";
constexpr const char* kSourceDetail = "davuzEvoro.clsCheckInfo.UpdateCheckDetailinfo";
constexpr const char* kSourceContact = "davuzEvoro.clsCheckInfo.UpdateCheckContact";

/// `value`, the value under `key`, converted by `convert`; a value that does not convert fails
/// with the conversion's number, `source` and the key named, e.g. "Type mismatch: FCheckAmount".
template <class Convert>
auto ConvertedValue(const Variant& value, const char* key, const std::string& source, Convert convert) {
  try {
    return convert(value);
  } catch (const ComError& error) {
    throw ComError(error.number(), source, error.description() + ": " + key);
  }
}

/// The value under `key` converted by `convert` (ConvertedValue).
template <class Convert>
auto Converted(const Dictionary& row, const char* key, const std::string& source, Convert convert) {
  return ConvertedValue(row.Value(key), key, source, convert);
}

/// An amount or quantity a statement cannot do without: absent or Null fails.
template <class Convert>
auto Required(const Dictionary& row, const char* key, const std::string& source, Convert convert) {
  // An absent key reads as Null here, so that one search tells both.
  const Variant value = row.GetValue(key, Variant::Null());
  if (value.IsNull()) {
    throw ComError(foundation::err::kValueMissing, source, std::string(" Missing value: ") + key + " ");
  }
  return ConvertedValue(value, key, source, convert);
}

Currency RequiredAmount(const Dictionary& row, const char* key, const std::string& source) {
  return Required(row, key, source, [](const Variant& value) { return value.ToCurrency(); });
}

/// A key or code of the row: absent reads as 0, as the ledger's dictionaries do. A value with
/// a fraction names no row and fails as a type mismatch: rounded, it would name a neighbouring
/// document and the statements would change that one.
int32_t IdOf(const Dictionary& row, const char* key, const std::string& source) {
  return Converted(row, key, source, [](const Variant& value) {
    if (value.IsNumber() || value.IsString()) {
      const double number = value.ToDouble();
      if (std::isfinite(number) && number != std::trunc(number)) {
        throw ComError(foundation::err::kTypeMismatch, "Variant", "Type mismatch");
      }
    }
    return value.ToLong();
  });
}

/// Appends `pieces` to `sql` in order: the statements are made for every verified line and
/// document, piece by piece into one string.
void Append(std::string& sql, std::initializer_list<std::string_view> pieces) {
  for (std::string_view piece : pieces) sql.append(piece);
}

std::string Num(double value) { return Variant(value).ToString(); }
std::string Num(Currency value) { return value.ToString(); }
std::string Num(int32_t value) { return std::to_string(value); }

}  // namespace

std::optional<EntryTable> EntryTableOf(int32_t type, int32_t is_init) {
  if (is_init == 1) return EntryTable{"t_rp_begDataEntry", " where FInterID=", " and FEntryID=", false};
  switch (ledger::BaseType(type)) {
    case 1:
    case 2:
      return EntryTable{"t_rp_arpbillEntry", " where FBillID=", " and FEntryID=", false};
    case 3:
      return EntryTable{"icsaleEntry", " where FInterID=", " and FEntryID=", false};
    case 4:
      return EntryTable{"icpurchaseEntry", " where FInterID=", " and FEntryID=", false};
    case 5:
    case 6:
      return EntryTable{"t_rp_arbillofsh", " where FBillID=", " and FIndex=", true};
    default:
      return std::nullopt;
  }
}

EntryAmounts ReadEntryAmounts(const Dictionary& propDetail, const std::string& source) {
  EntryAmounts amounts;
  amounts.quantity =
      Required(propDetail, "FCheckQuantity", source, [](const Variant& value) { return value.ToDouble(); });
  amounts.amount = RequiredAmount(propDetail, "FCheckAmount", source);
  amounts.amount_for = RequiredAmount(propDetail, "FCheckAmountFor", source);
  return amounts;
}

//   update T set FCheckQty=FCheckQty+(q), FRemainQty=FRemainQty-(q),
//     FCheckAmount=FCheckAmount+a, FCheckAmountFor=FCheckAmountFor+(af),
//     FRemainAmount=FRemainAmount-(a), FRemainAmountFor=FRemainAmountFor-(af)
// with one line per column; refunds move the remaining columns by absolute values.
std::string EntryUpdateText(std::string_view table, const EntryAmounts& amounts, EntryChange change) {
  const std::string q = Num(amounts.quantity);
  const std::string a = Num(amounts.amount);
  const std::string af = Num(amounts.amount_for);
  // Room for the whole statement and the key conditions the caller appends.
  std::string sql;
  sql.reserve(table.size() + 280 + 2 * (q.size() + a.size() + af.size()));
  Append(sql, {" update ", table});
  switch (change) {
    case EntryChange::Apply:
    case EntryChange::ApplyRefund:
    case EntryChange::TakeBack:
    case EntryChange::TakeBackRefund: {
      // Applying raises the verified columns and lowers the remaining ones; taking back moves
      // each by the same value the other way. A refund's quantity and remaining amounts move by
      // absolute values both ways, so taking back exactly reverses applying.
      const bool apply = change == EntryChange::Apply || change == EntryChange::ApplyRefund;
      const bool refund = change == EntryChange::ApplyRefund || change == EntryChange::TakeBackRefund;
      const char* const up = apply ? "+(" : "-(";
      const char* const down = apply ? "-(" : "+(";
      const std::string moved_q = refund ? Num(std::fabs(amounts.quantity)) : q;
      const std::string moved_a = refund ? Num(amounts.amount.Abs()) : a;
      const std::string moved_af = refund ? Num(amounts.amount_for.Abs()) : af;
      Append(sql, {" set FCheckQty=FCheckQty", up, moved_q, "),", kCrLf});
      Append(sql, {" FRemainQty=FRemainQty", down, moved_q, "),", kCrLf});
      // The verified amount alone is added without parentheses.
      if (apply) {
        Append(sql, {" FCheckAmount=FCheckAmount+", a, ",", kCrLf});
      } else {
        Append(sql, {" FCheckAmount=FCheckAmount-(", a, "),", kCrLf});
      }
      Append(sql, {" FCheckAmountFor=FCheckAmountFor", up, af, "),", kCrLf});
      Append(sql, {" FRemainAmount=FRemainAmount", down, moved_a, "),", kCrLf});
      Append(sql, {" FRemainAmountFor=FRemainAmountFor", down, moved_af, ")", kCrLf});
      return sql;
    }
    case EntryChange::LinkAdd:
    case EntryChange::LinkTakeBack: {
      const std::string op = change == EntryChange::LinkAdd ? "+(" : "-(";
      sql += " set FLinkCheckAmount=FLinkCheckAmount" + op + a + ")";
      sql += "       ,FLinkCheckAmountFor=FLinkCheckAmountFor" + op + af + ")";
      sql += "       ,FLinkCheckQty=FLinkCheckQty" + op + q + ")";
      return sql;
    }
  }
  return sql;
}

std::vector<std::string> CheckDetailStatements(const EntryTable& target, int32_t bill_id, int32_t entry_id,
                                               const EntryAmounts& amounts, bool bFLag, bool bFIsCommit, bool refund) {
  std::string where;
  where.reserve(target.key.size() + target.entry.size() + 24);
  Append(where, {target.key, Num(bill_id), target.entry, Num(entry_id)});
  std::vector<std::string> statements;
  if (refund) {
    // Refunds never move the link columns.
    statements.push_back(
        EntryUpdateText(target.table, amounts, bFLag ? EntryChange::ApplyRefund : EntryChange::TakeBackRefund) + where);
    return statements;
  }
  statements.push_back(EntryUpdateText(target.table, amounts, bFLag ? EntryChange::Apply : EntryChange::TakeBack) +
                       where);
  if (bFIsCommit) {
    statements.push_back(
        EntryUpdateText(target.table, amounts, bFLag ? EntryChange::LinkAdd : EntryChange::LinkTakeBack) + where);
  }
  return statements;
}

std::optional<CheckDetailLine> ReadCheckDetailLine(const Dictionary& propDetail, const std::string& source) {
  const std::optional<EntryTable> target =
      EntryTableOf(IdOf(propDetail, "FType", source), IdOf(propDetail, "FIsInit", source));
  if (!target) return std::nullopt;
  CheckDetailLine line;
  line.target = *target;
  line.amounts = ReadEntryAmounts(propDetail, source);
  line.bill_id = IdOf(propDetail, "FBillID", source);
  line.entry_id = IdOf(propDetail, "FEntryID", source);
  return line;
}

void ApplyCheckDetail(db::Connection& connection, const CheckDetailLine& line, bool bFLag, bool bFIsCommit) {
  // A line of a receive bill whose FPre is -1 belongs to a refund.
  bool refund = false;
  if (line.target.receive_bill) {
    foundation::RecordsetPtr rs =
        connection.Execute("select FPre from t_rp_newreceiveBill  where FBillID=" + Num(line.bill_id));
    refund = rs && rs->IsOpen() && !rs->IsEOF() && rs->Value("FPre") == Variant(int32_t{-1});
  }
  for (const std::string& statement :
       CheckDetailStatements(line.target, line.bill_id, line.entry_id, line.amounts, bFLag, bFIsCommit, refund)) {
    connection.Execute(statement);
  }
}

//   update t_RP_Contact set FDue=s, FRemainAmount=FRemainAmount-(a), FRemainAmountFor=...,
//     FStatus=FStatus | 4, FCheckType=manner where FID=contact
//   update <header of the kind> set <status bit 4>, FCheckStatus=s, amounts ... where <key>=bill
std::string CheckContactBatch(const Dictionary& propBill, const std::string& source) {
  const Currency remain_for = RequiredAmount(propBill, "FRemainAmountFor", source);
  const std::string a = Num(RequiredAmount(propBill, "FCheckAmount", source));
  const std::string af = Num(RequiredAmount(propBill, "FCheckAmountFor", source));
  const int32_t type = IdOf(propBill, "FType", source);
  const int32_t is_init = IdOf(propBill, "FIsInit", source);  // absent: 0
  const std::string manner = Num(IdOf(propBill, "FCheckManer", source));
  const std::string contact = Num(IdOf(propBill, "FContactID", source));
  const std::string bill = Num(IdOf(propBill, "FBillID", source));
  const std::string status = remain_for.IsZero() ? "1" : "2";

  std::string sql;
  sql.reserve(640);
  Append(sql, {" update t_RP_Contact ", kCrLf, " set FDue=", status, ",", kCrLf, " FRemainAmount=FRemainAmount-(", a,
               "),", " FRemainAmountFor=FRemainAmountFor-(", af, "),", kCrLf, " FStatus=FStatus | 4,FCheckType= ", manner,
               kCrLf, " where FID=", contact, kCrLf});

  // The header statement of the kind, up to its amounts, and its key condition. Opening balances
  // and other bills take their verified amounts in parentheses; invoices and receive bills take
  // them as they come.
  struct Header {
    std::string_view update;
    std::string_view key;
    bool in_parentheses;
  };
  Header header;
  if (is_init == 1) {
    header = {" update t_rp_begData set ", " where FInterID=", true};
  } else {
    switch (ledger::BaseType(type)) {
      case 1:
      case 2:
        header = {" update t_rp_arpbill set FStatus=FStatus | 4 ,", " where FBillID=", true};
        break;
      case 3:
        header = {" update icsale set FArapStatus=FArapStatus | 4 ,", " where FInterID=", false};
        break;
      case 4:
        header = {" update icpurchase set FArapStatus=FArapStatus | 4 ,", " where FInterID=", false};
        break;
      case 5:
      case 6:
        header = {" update t_rp_newreceiveBill set FStatus=FStatus | 4 ,", " where FBillID=", false};
        break;
      default:
        return sql;
    }
  }
  const std::string_view open = header.in_parentheses ? "(" : "";
  const std::string_view close = header.in_parentheses ? ")" : "";
  Append(sql, {header.update, " FCheckStatus=", status, ",", " FCheckAmount=FCheckAmount+", open, a, close, ",", kCrLf,
               " FCheckAmountFor=FCheckAmountFor+", open, af, close, ",", kCrLf, " FRemainAmount=FRemainAmount-(", a,
               "),", kCrLf, " FRemainAmountFor=FRemainAmountFor-(", af, ")", kCrLf, header.key, bill});
  return sql;
}

void UpdateCheckDetailinfo(frame::RequestFrame& frame, std::string_view sdsn,
                           const foundation::DictionaryPtr& propDetail, bool bFLag, bool bFIsCommit) {
  if (!propDetail) throw ComError(foundation::err::kInvalidCall, kSourceDetail, "propDetail is not a Dictionary");
  // The line is read before the call is set up, so that a line without its amounts runs nothing.
  const std::optional<CheckDetailLine> line = ReadCheckDetailLine(*propDetail, kSourceDetail);
  frame.PlainUpdate(sdsn, [&](db::Connection& connection) {
    if (line) ApplyCheckDetail(connection, *line, bFLag, bFIsCommit);
  });
}

void UpdateCheckContact(frame::RequestFrame& frame, std::string_view sdsn, const foundation::DictionaryPtr& propBill) {
  if (!propBill) throw ComError(foundation::err::kInvalidCall, kSourceContact, "propBill is not a Dictionary");
  const std::string batch = CheckContactBatch(*propBill, kSourceContact);
  frame.PlainUpdate(sdsn, [&](db::Connection& connection) { connection.Execute(batch); });
}

}  // namespace davuz::records
