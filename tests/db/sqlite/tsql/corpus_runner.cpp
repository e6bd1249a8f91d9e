// Runs one T-SQL corpus file against the embedded engine on fresh SQLite databases and
// reports every case whose rows, types or error differ from what the file expects.
//
// Format (one case after another, separated by blank lines; '#' lines are comments):
//   statement ok [affected=N]        T-SQL follows, up to a blank line
//   statement error <fragment>        the error's native number or a piece of its message
//   query <kinds> [rowsort] [set=N]   T-SQL, then "----", then one row per line, values
//                                     separated by " | "; kinds per column: L Long,
//                                     I Integer, C Currency, D Date, S String, F Double,
//                                     B Boolean, N Null only, * any; a lone * takes
//                                     any number of columns of any kind
//   results N                         T-SQL; the batch returns N result sets
//   params v1 | v2 ...                before the T-SQL of a case: typed values for `?`
//                                     (L:5, C:1.5, D:2024-01-31, S:text, F:0.5, B:1, NULL)
//   connection <name>                 later cases run on that handle of the same database
//   close <name>                      closes a handle (its temp tables go with it)
//   schema ledger                     creates the ledger's tables and views on the handle
//   translated <fragment>             after a case's T-SQL: the translation contains it
// Values print as: NULL, (empty) for '', money without trailing zeros, dates as
// yyyy-mm-dd or yyyy-mm-dd hh:nn:ss, Boolean as true/false.
#include <sqlite3.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <map>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "db/driver/db_error.h"
#include "db/sqlite/tsql_engine.h"
#include "db/sqlite/tsql_engine_impl.h"
#include "db/sqlite/tsql_shape.h"
#include "db/sqlite/tsql_translator.h"
#include "schema/ledger_schema.h"

namespace {

using davuz::Variant;
using davuz::db::sqlite::TsqlEngineImpl;
using davuz::foundation::VarType;

// One named connection and the engine that works on it. The engine goes first in the destructor,
// because it uses the connection that sqlite3_close then ends. A failed sqlite3_open can still
// leave a connection object in db, and it is closed here too.
struct Handle {
  sqlite3* db = nullptr;
  std::unique_ptr<TsqlEngineImpl> engine;
  ~Handle() {
    engine.reset();
    if (db) sqlite3_close(db);
  }
};

std::string Trim(const std::string& s) {
  size_t b = s.find_first_not_of(" \t\r");
  if (b == std::string::npos) return "";
  size_t e = s.find_last_not_of(" \t\r");
  return s.substr(b, e - b + 1);
}

// Only a bar with a space on both sides separates values, so "a|b | c" gives "a|b" and "c". The
// result has at least one element, since the rest after the last separator is added even when
// nothing is left.
std::vector<std::string> SplitBar(const std::string& line) {
  std::vector<std::string> out;
  size_t start = 0;
  while (true) {
    size_t bar = line.find(" | ", start);
    if (bar == std::string::npos) { out.push_back(Trim(line.substr(start))); break; }
    out.push_back(Trim(line.substr(start, bar - start)));
    start = bar + 3;
  }
  return out;
}

// Turns a value into the text that RunCase compares with the expected rows, so a change here
// changes what corpus files must contain. An empty string needs a visible form because a blank
// line ends a case.
std::string Show(const Variant& v) {
  switch (v.type()) {
    case VarType::Null: return "NULL";
    case VarType::Empty: return "EMPTY";
    case VarType::Boolean: return v.get<bool>() ? "true" : "false";
    case VarType::Currency: return v.get<davuz::Currency>().ToString();
    case VarType::Date: return v.get<davuz::DateTime>().ToString();
    case VarType::String: return v.get<std::string>().empty() ? "(empty)" : v.get<std::string>();
    case VarType::Double: {
      char buf[64];
      // Negative zero compares equal to 0 and so prints as 0, not -0. Ten significant digits hide
      // binary rounding: 0.1 + 0.2 prints as 0.3.
      std::snprintf(buf, sizeof buf, "%.10g", v.get<double>() == 0 ? 0.0 : v.get<double>());
      return buf;
    }
    default: return v.ToString();
  }
}

// Gives the letter that RunCase checks against the query's kinds. Types without a letter of their
// own become '?', which a column marked * still accepts.
char KindOf(const Variant& v) {
  switch (v.type()) {
    case VarType::Long: return 'L';
    case VarType::Integer: return 'I';
    case VarType::Byte: return 'Y';
    case VarType::Currency: return 'C';
    case VarType::Date: return 'D';
    case VarType::String: return 'S';
    case VarType::Double: return 'F';
    case VarType::Boolean: return 'B';
    case VarType::Null: return 'N';
    default: return '?';
  }
}

// The value starts at index 2, after the type letter and the colon, so "L:5" becomes a 32-bit 5.
// An unlisted letter takes the same path as S and yields a string of whatever follows the first
// two characters.
Variant ParseParam(const std::string& text) {
  if (text == "NULL") return Variant::Null();
  std::string body = text.size() > 2 ? text.substr(2) : "";
  switch (text[0]) {
    case 'L': return Variant(static_cast<int32_t>(std::stol(body)));
    case 'C': return Variant(davuz::Currency::Parse(body));
    case 'D': return Variant(*davuz::DateTime::Parse(body));
    case 'F': return Variant(std::stod(body));
    case 'B': return Variant(body == "1" || body == "true");
    default: return Variant(body);
  }
}

// One parsed case. The line is the 1-based number of the directive, for the failure report; each
// SQL line keeps a newline at its end, and expected rows are stored untrimmed.
struct Case {
  int line = 0;
  std::string directive;
  std::vector<std::string> args;
  std::string sql;
  std::vector<Variant> params;
  std::vector<std::string> expected;
  std::vector<std::string> translated;
};

// The shape cache must give exactly what a fresh translation gives: for every batch whose
// integer and decimal literals can be lifted, the program made from its template for other values is
// compared with a fresh translation of the batch with those values.
bool SameSteps(const std::vector<davuz::db::sqlite::Step>& a, const std::vector<davuz::db::sqlite::Step>& b,
               std::string& why) {
  if (a.size() != b.size()) { why = "step count"; return false; }
  for (size_t k = 0; k < a.size(); ++k) {
    const auto& x = a[k];
    const auto& y = b[k];
    if (x.kind != y.kind || x.sql != y.sql || x.issued != y.issued || x.returns_rows != y.returns_rows ||
        x.writes_persistent != y.writes_persistent || x.counts_rows != y.counts_rows ||
        x.sets_identity != y.sets_identity || x.temp_created != y.temp_created ||
        x.temp_dropped != y.temp_dropped || x.var_slots != y.var_slots || x.message != y.message ||
        x.severity != y.severity || x.columns.size() != y.columns.size()) {
      // Only the two SQL texts and the two issued texts are printed. When both pairs look alike,
      // the difference is in a flag, a slot, the message, the severity or the number of columns.
      why = "step " + std::to_string(k) + ":\n  " + x.sql + "\n  " + y.sql + "\n  " + x.issued + "\n  " + y.issued;
      return false;
    }
    for (size_t c = 0; c < x.columns.size(); ++c) {
      if (x.columns[c].name != y.columns[c].name || !(x.columns[c].type == y.columns[c].type)) {
        why = "column " + x.columns[c].name;
        return false;
      }
    }
    // The branches of a conditional step are step lists themselves, so the comparison descends
    // into them to any depth.
    if (!SameSteps(x.then_steps, y.then_steps, why) || !SameSteps(x.else_steps, y.else_steps, why)) return false;
  }
  return true;
}

// Returns false only when two programs that should agree do not. It returns true as well when
// there is nothing to compare: no liftable shape, a batch that does not translate, a shape that is
// not reusable, or other values that cannot be instantiated.
bool ShapeCheck(TsqlEngineImpl& engine, const std::string& sql, std::string& why) {
  using namespace davuz::db::sqlite;
  Shape shape;
  if (!ComputeShape(sql, shape)) return true;
  engine.catalog().CheckSchemaVersion();
  std::shared_ptr<Program> marked, fresh;
  try {
    marked = TranslateBatch(engine.catalog(), sql, {}, &shape.lifted);
    fresh = TranslateBatch(engine.catalog(), sql, {});
  } catch (const davuz::db::DbError&) {
    // No verdict here: RunCase executes the batch afterwards and judges the error against what the
    // case expects.
    return true;
  }
  // First comparison: putting the batch's own numbers back into the marked translation must give
  // the program that a translation without lifting gives.
  auto own = Instantiate(*marked, shape.lifted.values, false);
  if (!own) {
    why = "own values do not fit their translation";
    return false;
  }
  if (!SameSteps(own->steps, fresh->steps, why)) {
    why = "own numbers differ: " + why;
    return false;
  }
  if (!IsReusable(shape.lifted)) return true;
  auto tmpl = MakeTemplate(*marked, sql, shape);
  std::vector<std::string> values;
  std::string other;
  size_t at = 0;
  // Builds the same batch with other numbers. The spans are offset and length in the original text
  // and must come in ascending order, since each round copies the text from the end of the
  // previous span. For "a = 9 and b = 1.29" the values become 10 and 1.28; the longer 10 does no
  // harm, as offsets refer to the original.
  for (size_t k = 0; k < shape.spans.size(); ++k) {
    // Another value of the same shape: an integer one more, a decimal of the same length and
    // scale with its last digit changed.
    std::string value = shape.lifted.values[k];
    if (value.find('.') == std::string::npos) {
      value = std::to_string(std::stoll(value) + 1);
    } else {
      value.back() = value.back() == '9' ? '8' : static_cast<char>(value.back() + 1);
    }
    values.push_back(value);
    other += sql.substr(at, shape.spans[k].first - at) + values.back();
    at = shape.spans[k].first + shape.spans[k].second;
  }
  other += sql.substr(at);
  std::shared_ptr<Program> fresh_other;
  try {
    fresh_other = TranslateBatch(engine.catalog(), other, {});
  } catch (const davuz::db::DbError&) {
    return true;
  }
  auto reused = Instantiate(*tmpl, values, true);
  if (!reused) return true;  // beyond money: translated on its own
  // Second comparison: the template filled with the new numbers against a fresh translation of the
  // rewritten text, including the variable types, temp-table use and parameter count of the whole
  // program.
  if (!SameSteps(reused->steps, fresh_other->steps, why) || reused->var_types != fresh_other->var_types ||
      reused->uses_temp != fresh_other->uses_temp || reused->param_count != fresh_other->param_count) {
    why = "other numbers differ: " + why;
    return false;
  }
  return true;
}

// Reads the cases in file order and runs each as soon as it is parsed. All handles open the same
// database file, so tables and rows left by one case are there for the next, and the order of
// cases matters.
class Runner {
 public:
  explicit Runner(std::string path) : path_(std::move(path)) {
    // The process id and the file's stem make the name, so runners working at the same time on
    // different corpus files do not share a database. A leftover of the same name is removed
    // first.
    db_path_ = (std::filesystem::temp_directory_path() /
                ("tsql_corpus_" + std::to_string(::getpid()) + "_" +
                 std::filesystem::path(path_).stem().string() + ".db")).string();
    std::filesystem::remove(db_path_);
  }
  ~Runner() {
    // The connections must be closed before their files are removed. The two suffixes below are
    // SQLite's write-ahead log and its shared-memory file.
    handles_.clear();
    std::filesystem::remove(db_path_);
    std::filesystem::remove(db_path_ + "-wal");
    std::filesystem::remove(db_path_ + "-shm");
  }

  // Returns 0 when nothing failed, 1 after any failure and 2 when the corpus file cannot be read.
  int Run() {
    std::ifstream in(path_);
    if (!in) { std::cerr << "cannot read " << path_ << "\n"; return 2; }
    std::vector<std::string> lines;
    for (std::string l; std::getline(in, l);) {
      if (!l.empty() && l.back() == '\r') l.pop_back();
      lines.push_back(l);
    }
    size_t pos = 0;
    while (pos < lines.size()) {
      std::string line = Trim(lines[pos]);
      if (line.empty() || line[0] == '#') { ++pos; continue; }
      Case c;
      c.line = static_cast<int>(pos) + 1;
      std::istringstream words(line);
      words >> c.directive;
      for (std::string w; words >> w;) c.args.push_back(w);
      if (c.directive == "statement" && !c.args.empty() && c.args[0] == "error") {
        // The fragment is taken from the whole line again because splitting into words would break
        // it up: "statement error Invalid object" must give the one argument "Invalid object".
        c.args = {"error", Trim(line.substr(line.find("error") + 5))};
      }
      ++pos;
      if (c.directive == "connection") { current_ = c.args.at(0); continue; }
      // Erasing the entry destroys the Handle and so closes its connection. The current name stays
      // as it is; if it was the closed one, the next case opens a new connection under that name.
      if (c.directive == "close") { handles_.erase(c.args.at(0)); continue; }
      if (c.directive == "schema") {
        // The DDL is already SQLite's and goes past the T-SQL engine. A failing statement is
        // reported with its own text and the remaining ones still run; these failures count,
        // though the directive is not counted as a case.
        for (const std::string& ddl : davuz::schema::SqliteDdl()) {
          char* err = nullptr;
          if (sqlite3_exec(Current().db, ddl.c_str(), nullptr, nullptr, &err) != SQLITE_OK) {
            Case bad = c;
            bad.sql = ddl;
            Fail(bad, std::string("ledger schema: ") + (err ? err : "?"));
            sqlite3_free(err);
          }
        }
        continue;
      }
      // Parameters are recognised only on the line right after the directive; further down, the
      // line would be read as SQL.
      if (pos < lines.size() && lines[pos].rfind("params ", 0) == 0) {
        for (const auto& p : SplitBar(lines[pos].substr(7))) c.params.push_back(ParseParam(p));
        ++pos;
      }
      // A blank line ends the batch, so the T-SQL of a case cannot contain one.
      while (pos < lines.size() && Trim(lines[pos]) != "" && Trim(lines[pos]) != "----" &&
             lines[pos].rfind("translated ", 0) != 0) {
        c.sql += lines[pos] + "\n";
        ++pos;
      }
      while (pos < lines.size() && lines[pos].rfind("translated ", 0) == 0) {
        c.translated.push_back(lines[pos].substr(11));
        ++pos;
      }
      // Without the separator the expected list stays empty, and a query then passes only if it
      // returns no rows.
      if (pos < lines.size() && Trim(lines[pos]) == "----") {
        ++pos;
        while (pos < lines.size() && Trim(lines[pos]) != "") c.expected.push_back(lines[pos++]);
      }
      RunCase(c);
      ++cases_;
    }
    std::cout << path_ << ": " << cases_ << " cases, " << failures_ << " failed\n";
    return failures_ == 0 ? 0 : 1;
  }

 private:
  // Opens a connection the first time its name is used. The Handle is in the map before
  // sqlite3_open runs, so its destructor also closes a connection whose opening failed.
  Handle& Current() {
    auto& h = handles_[current_];
    if (!h) {
      h = std::make_unique<Handle>();
      if (sqlite3_open(db_path_.c_str(), &h->db) != SQLITE_OK) throw std::runtime_error("cannot open database");
      sqlite3_busy_timeout(h->db, 5000);
      h->engine = std::make_unique<TsqlEngineImpl>(h->db);
    }
    return *h;
  }

  // Counts failures, not failed cases: one case can report a shape mismatch and then wrong rows,
  // so the total can exceed the number of cases.
  void Fail(const Case& c, const std::string& what) {
    ++failures_;
    std::cout << path_ << ":" << c.line << ": " << c.directive << " failed: " << what << "\n" << c.sql;
  }

  void RunCase(const Case& c) {
    Handle& h = Current();
    std::vector<davuz::db::sqlite::TraceEntry> trace;
    davuz::db::sqlite::BatchResult result;
    bool expect_error = c.directive == "statement" && !c.args.empty() && c.args[0] == "error";
    // ShapeCheck translates with an empty parameter list, so cases with parameters are left out.
    // It runs before Execute so that it translates against the schema as the batch finds it, not
    // as the batch leaves it.
    if (c.params.empty()) {
      std::string why;
      if (!ShapeCheck(*h.engine, c.sql, why)) Fail(c, "shape cache: " + why);
    }
    try {
      result = h.engine->Execute(c.sql, c.params, nullptr, &trace);
    } catch (const davuz::db::DbError& e) {
      if (!expect_error) {
        Fail(c, "error " + std::to_string(e.native_error()) + ": " + e.message() + "\n  translated: " + e.translated());
        return;
      }
      const std::string& want = c.args[1];
      // A fragment of digits only must equal the native error number, so 208 does not accept 2081.
      // Anything else is searched for within the message.
      bool numeric = !want.empty() && std::all_of(want.begin(), want.end(), ::isdigit);
      bool ok = numeric ? std::to_string(e.native_error()) == want : e.message().find(want) != std::string::npos;
      if (!ok) Fail(c, "expected error '" + want + "', got " + std::to_string(e.native_error()) + ": " + e.message());
      return;
    } catch (const std::exception& e) {
      // An exception other than DbError fails the case even when an error was expected.
      Fail(c, std::string("exception: ") + e.what());
      return;
    }
    if (expect_error) { Fail(c, "expected an error, the batch succeeded"); return; }
    std::string all_translated;
    // A batch can hold several statements; their translations are joined so that a fragment may
    // come from any of them.
    for (const auto& t : trace) all_translated += t.translated + "\n";
    for (const auto& fragment : c.translated) {
      if (all_translated.find(fragment) == std::string::npos)
        Fail(c, "translation lacks '" + fragment + "':\n" + all_translated);
    }
    if (c.directive == "statement") {
      for (const auto& a : c.args) {
        if (a.rfind("affected=", 0) == 0 && std::to_string(result.rows_affected) != a.substr(9))
          Fail(c, "affected " + std::to_string(result.rows_affected) + ", expected " + a.substr(9));
      }
      return;
    }
    if (c.directive == "results") {
      if (std::to_string(result.result_sets.size()) != c.args.at(0))
        Fail(c, "got " + std::to_string(result.result_sets.size()) + " result sets");
      return;
    }
    if (c.directive != "query") { Fail(c, "unknown directive"); return; }
    std::string kinds = c.args.empty() ? "" : c.args[0];
    bool rowsort = false;
    size_t set = 0;
    for (const auto& a : c.args) {
      if (a == "rowsort") rowsort = true;
      // The option counts from 1, the vector from 0: set=2 reads index 1. A set=0 wraps to the
      // largest size_t and is reported below as missing.
      if (a.rfind("set=", 0) == 0) set = std::stoul(a.substr(4)) - 1;
    }
    if (result.result_sets.size() <= set) { Fail(c, "no result set " + std::to_string(set + 1)); return; }
    const auto& rs = result.result_sets[set];
    std::vector<std::string> got;
    std::string problems;
    if (kinds == "*") kinds = std::string(rs.columns.size(), '*');
    // A wrong column count is noted without returning, so the report also shows the rows that came
    // back.
    if (rs.columns.size() != kinds.size())
      problems += "expected " + std::to_string(kinds.size()) + " columns, got " + std::to_string(rs.columns.size()) + "\n";
    for (const auto& row : rs.rows) {
      std::string text;
      for (size_t col = 0; col < row.size(); ++col) {
        if (col) text += " | ";
        text += Show(row[col]);
        char kind = KindOf(row[col]);
        // NULL passes in a column of any kind, since a nullable column keeps its declared type.
        // Columns beyond the listed kinds are skipped here; the count check above has reported
        // them.
        if (col < kinds.size() && kinds[col] != '*' && kind != 'N' && kind != kinds[col])
          problems += "column " + rs.columns[col].name + " is " + std::string(1, kind) + ", expected " + kinds[col] + "\n";
      }
      got.push_back(text);
    }
    std::vector<std::string> expected = c.expected;
    // Both sides are sorted as text, where "10 | a" comes before "9 | b". That is enough, as only
    // equality matters.
    if (rowsort) {
      std::sort(got.begin(), got.end());
      std::sort(expected.begin(), expected.end());
    }
    if (got != expected) {
      problems += "rows differ\n  expected:\n";
      for (const auto& e : expected) problems += "    " + e + "\n";
      problems += "  got:\n";
      for (const auto& g : got) problems += "    " + g + "\n";
      problems += "  translated:\n" + all_translated;
    }
    if (!problems.empty()) Fail(c, problems);
  }

  std::string path_;
  std::string db_path_;
  // Cases before the first connection directive run on this handle.
  std::string current_ = "main";
  std::map<std::string, std::unique_ptr<Handle>> handles_;
  int cases_ = 0;
  int failures_ = 0;
};

}  // namespace

// Exceptions that escape a case, such as a malformed number in a params line, end the run with
// code 2. The temporary Runner is destroyed on that path too, which closes the handles and removes
// the database files.
int main(int argc, char** argv) {
  if (argc != 2) { std::cerr << "usage: tsql_corpus_runner <file.test>\n"; return 2; }
  try {
    return Runner(argv[1]).Run();
  } catch (const std::exception& e) {
    std::cerr << argv[1] << ": " << e.what() << "\n";
    return 2;
  }
}
