// The default row-access component: per-user rules of t_UserRowAccess read into an info
// dictionary, and the join and condition texts written from those rules alone.
#include "outside/data_access.h"

#include <cctype>
#include <string>

#include "db/connection.h"
#include "foundation/cparse.h"
#include "foundation/error_numbers.h"
#include "foundation/text.h"
#include "foundation/vocabulary.h"

namespace davuz::outside {
namespace {

/// A table, alias or column name that may stand in SQL text as it is.
bool IsPlainName(std::string_view name) {
  // Lets through 1 to 128 letters, digits and underscores with no leading digit. Dots, blanks,
  // quotes and brackets fail, so a qualified name such as "dbo.t_Item" is refused too.
  if (name.empty() || name.size() > 128) return false;
  if (std::isdigit(static_cast<unsigned char>(name.front()))) return false;
  for (char ch : name) {
    if (!std::isalnum(static_cast<unsigned char>(ch)) && ch != '_') return false;
  }
  return true;
}

// Turns one value of a field item into a name that can be put straight into SQL. A null becomes an
// empty string, which IsPlainName refuses, so a null name raises just as a malformed one does. The
// error source is the ProgID plus `method`, which tells the caller which of the two public calls
// failed.
std::string PlainName(const Variant& value, std::string_view what, std::string_view method) {
  const std::string name = value.IsNull() ? std::string() : std::string(foundation::TrimBlanks(value.ToString()));
  if (!IsPlainName(name)) {
    throw ComError(foundation::err::kInvalidArg, std::string(kDataAccessProgId) + "." + std::string(method),
                   "Invalid " + std::string(what) + " in a row-access description: '" + name + "'");
  }
  return name;
}

/// The granted keys of one restricted table as a list for IN: "5,7".
std::string KeyList(const Dictionary& keys) {
  std::string out;
  for (const auto& [text, value] : keys.Items()) {
    if (!out.empty()) out += ",";
    // Converting to a number and back means that only digits, a minus sign and the commas reach
    // the SQL text. An empty dictionary would give "" and the invalid condition "in ()"; Build
    // skips such a rule before it gets here.
    out += std::to_string(value.ToLong());
  }
  return out;
}

class TableDataAccess final : public DataAccessComponent {
 public:
  bool IsUsed(std::string_view props, int16_t user_id) override {
    // The pointer from Open lives until the end of this statement, so the row read below must not
    // depend on this method still holding the connection.
    foundation::RecordsetPtr rs = Open(props)->Execute(std::string("select count(*) from ") + kRowAccessTable +
                                                       " where FUserID=" + std::to_string(user_id));
    return rs->IsOpen() && !rs->IsEOF() && rs->Value(0).ToLong() > 0;
  }

  // Reads all rows of the user in one query and filters them by table here. Rows (t_Department, 5)
  // and (t_Department, 7) become Rules = {"t_Department": {"5": 5, "7": 7}}, the shape that Build
  // expects.
  foundation::DictionaryPtr GetRowAccessInfo2(std::string_view props, int16_t user_id, const Vector& tables) override {
    auto rules = Dictionary::Create();
    foundation::RecordsetPtr rs =
        Open(props)->Execute(std::string("select FDataTable,FItemID from ") + kRowAccessTable +
                             " where FUserID=" + std::to_string(user_id) + " order by FDataTable,FItemID");
    for (rs->MoveFirst(); rs->IsOpen() && !rs->IsEOF(); rs->MoveNext()) {
      const Variant& table_value = rs->Value("FDataTable");
      const Variant& key = rs->Value("FItemID");
      // A row without a table or without a key grants nothing and does not make its table
      // restricted.
      if (table_value.IsNull() || key.IsNull()) continue;
      const std::string table(foundation::TrimBlanks(table_value.ToString()));
      if (!Requested(tables, table)) continue;
      foundation::DictionaryPtr keys = rules->Value(table).As<Dictionary>();
      if (!keys) {
        keys = Dictionary::Create();
        // Stored before it is filled: later rows of the same table fetch this dictionary from
        // `rules` again and add their keys to it.
        rules->Set(table, keys);
      }
      // The key value as text is the dictionary key, so a repeated row does not put the same
      // number into the IN list twice.
      keys->Set(std::to_string(key.ToLong()), key.ToLong());
    }
    auto info = Dictionary::Create();
    info->Set("UserID", user_id);
    info->Set("Rules", rules);
    return info;
  }

  foundation::DictionaryPtr GetAccessDataSQL(const Vector& fields, const foundation::DictionaryPtr& info) override {
    return Build(fields, info, false, "GetAccessDataSQL");
  }

  foundation::DictionaryPtr GetAccessDataSQL2(const Vector& fields, const foundation::DictionaryPtr& info) override {
    return Build(fields, info, true, "GetAccessDataSQL2");
  }

 private:
  db::ConnectionPtr Open(std::string_view props) const {
    foundation::CParse parse;
    parse.ParseString(props);
    auto connection = db::Connection::Create();
    connection->Open(parse.ConStr(), GetObjectContext()->transaction().get());
    connection->SetCommandTimeout(0);
    return connection;
  }

  // Null items are passed over, and an empty `tables` matches no rule row, which leaves Rules
  // empty.
  static bool Requested(const Vector& tables, std::string_view table) {
    for (const foundation::DictionaryPtr& item : tables) {
      if (item && foundation::EqualsNoCase(foundation::TrimBlanks(item->Value("Table").ToString()), table)) return true;
    }
    return false;
  }

  //   From:  " left join <rule table> <DataTableAs> on <DataTableAs>.<DataCol>=<BillTableAs>.<BillCol> "
  //   Where: "(<DataTableAs>.<DataCol> in (<granted keys>) or isnull(<BillTableAs>.<BillCol>,0)<=0)"
  // and in the strict form an inner join with the bare "in" condition.
  static foundation::DictionaryPtr Build(const Vector& fields, const foundation::DictionaryPtr& info, bool strict,
                                         std::string_view method) {
    std::string from;
    std::string where;
    // Without `info` or its "Rules" the loop is skipped and both texts come back empty, which the
    // caller reads as no restriction.
    foundation::DictionaryPtr rules = info ? info->Value("Rules").As<Dictionary>() : nullptr;
    if (rules) {
      for (const foundation::DictionaryPtr& field : fields) {
        if (!field) continue;
        const std::string wanted(foundation::TrimBlanks(field->Value("DataTable").ToString()));
        const auto* rule = FindRule(*rules, wanted);
        // No rule for this table means that the user sees all of its rows, so neither a join nor a
        // condition is added.
        if (rule == nullptr) continue;
        const foundation::DictionaryPtr keys = rule->second.As<Dictionary>();
        if (!keys || keys->Count() == 0) continue;
        // The table name comes from the rule and the other four names from the field item. All
        // five are checked before either text grows, and one bad name ends the whole call with an
        // exception.
        const std::string table = PlainName(rule->first, "rule table", method);
        const std::string alias = PlainName(field->Value("DataTableAs"), "table alias", method);
        const std::string column = PlainName(field->Value("DataCol"), "key column", method);
        const std::string bill_alias = PlainName(field->Value("BillTableAs"), "document alias", method);
        const std::string bill_column = PlainName(field->Value("BillCol"), "document column", method);
        // With alias d, column FItemID, document column v.FDeptID and keys 5 and 7, the join form
        // adds "left join t_Department d on d.FItemID=v.FDeptID" and "(d.FItemID in (5,7) or
        // isnull(v.FDeptID,0)<=0)".
        const std::string key = alias + "." + column;
        const std::string bill = bill_alias + "." + bill_column;
        from += std::string(strict ? " inner join " : " left join ") + table + " " + alias + " on " +
                key + "=" + bill + " ";
        if (!where.empty()) where += " and ";
        // The left join keeps documents without an item so that the "or" part can accept them; an
        // inner join would drop them first. The outer parentheses keep that "or" from spreading
        // over conditions joined with "and".
        if (strict) {
          where += key + " in (" + KeyList(*keys) + ")";
        } else {
          where += "(" + key + " in (" + KeyList(*keys) + ") or isnull(" + bill + ",0)<=0)";
        }
      }
    }
    auto result = Dictionary::Create();
    result->Set("From", from);
    result->Set("Where", where);
    return result;
  }

  // Scans all entries because the rules keep their own spelling while the match ignores letter
  // case. The result points into `rules`, so it is usable only while that dictionary lives
  // unchanged.
  static const std::pair<std::string, Variant>* FindRule(const Dictionary& rules, std::string_view table) {
    for (const auto& entry : rules.Items()) {
      if (foundation::EqualsNoCase(entry.first, table)) return &entry;
    }
    return nullptr;
  }
};

}  // namespace

std::shared_ptr<platform::Component> CreateTableDataAccess() {
  return std::make_shared<TableDataAccess>();
}

}  // namespace davuz::outside
