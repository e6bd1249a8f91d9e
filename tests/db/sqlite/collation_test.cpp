// The ledger's text collation: Chinese_PRC_CI_AS's answers from the ICU collator and its fast
// paths, and the collation as a setting of the ledger file (recorded, honoured, refused, upgraded).
#include <gtest/gtest.h>
#include <sqlite3.h>

#include <cstring>
#include <memory>
#include <optional>
#include <random>
#include <string>
#include <vector>

#include "db/driver/db_error.h"
#include "db/sqlite/collation.h"
#include "db/sqlite/ledger_collation.h"
#include "db/sqlite/tsql_engine.h"
#include "foundation/vocabulary.h"
#include "tests/support/ledger_test.h"

namespace davuz::db::sqlite {
namespace {

// Checks the text collation at two levels. The first tests compare strings directly through
// TextCollation, against a table of expected signs and against the slower path without shortcuts.
// The later ones treat the collation as a value recorded in the ledger file: they alter or omit
// that record with plain SQLite, let a TsqlEngine or the fixture open the file, and then look at
// the record, the index integrity and the order of names. Comparisons promise only a sign, so
// results pass through this helper, which reduces them to -1, 0 or 1.
int Sign(int value) { return (value > 0) - (value < 0); }

TEST(TextCollationTest, ComparesAsSqlServersCollations) {
  // Lies outside -1 to 1, so it cannot be mistaken for an expected sign.
  constexpr int kDiffers = 2;  // unequal, in the order of the collator's accents
  struct Case {
    const char* collation;
    const char* a;
    const char* b;
    int sign;
  } cases[] = {
      {"Chinese_PRC_CI_AS", "abc", "ABC", 0},          // case-insensitive
      {"Chinese_PRC_CI_AS", "abc", "abc  ", 0},        // trailing blanks
      {"Chinese_PRC_CI_AS", " ", "", 0},
      {"Chinese_PRC_CI_AS", "张三  ", "张三", 0},
      {"Chinese_PRC_CI_AS", "ＡＢＣ", "abc", 0},        // width-insensitive
      {"Chinese_PRC_CI_AS", "ｱｲ", "アイ", 0},
      {"Chinese_PRC_CI_AS", "あい", "アイ", 0},          // kana-insensitive
      {"Chinese_PRC_CI_AS", "e", "é", kDiffers},       // accent-sensitive
      {"Chinese_PRC_CI_AS", "Äpfel", "äpfel", 0},
      {"Chinese_PRC_CI_AS", "a b", "ab", -1},           // a blank inside counts
      {"Chinese_PRC_CI_AS", "A-01", "a-02", -1},
      {"Chinese_PRC_CI_AS", "123", "abc", -1},          // digits, Latin, then Han
      {"Chinese_PRC_CI_AS", "Zeta", "阿里", -1},
      {"Chinese_PRC_CI_AS", "阿里", "北京", -1},         // pinyin: a < bei < shang < zhang
      {"Chinese_PRC_CI_AS", "北京", "上海", -1},
      {"Chinese_PRC_CI_AS", "上海", "张三", -1},
      {"Chinese_PRC_CI_AS", "中国", "中国银行", -1},
      {"Chinese_PRC_Stroke_CI_AS", "上海", "北京", -1},  // strokes: 上 3, 北 5
      {"Chinese_PRC_Stroke_CI_AS", "王五", "张三", -1},
      {"Latin1_General_CI_AS", "上海", "北京", -1},      // radical-stroke
      {"Latin1_General_CI_AS", "abc", "ABC  ", 0},
      {"Latin1_General_CI_AS", "e", "é", -1},
  };
  for (const auto& c : cases) {
    const TextCollation collation(c.collation);
    // Only inequality is checked here; the direction is left to the collator.
    if (c.sign == kDiffers) {
      EXPECT_NE(collation.Compare(c.a, c.b), 0) << c.collation << ": " << c.a << " vs " << c.b;
      continue;
    }
    EXPECT_EQ(Sign(collation.Compare(c.a, c.b)), c.sign) << c.collation << ": " << c.a << " vs " << c.b;
    // The swapped pair must give the opposite sign, since sorting and index searches rely on a
    // consistent order. A pair expected to be equal must be equal both ways.
    EXPECT_EQ(Sign(collation.Compare(c.b, c.a)), -c.sign) << c.collation << ": " << c.b << " vs " << c.a;
  }
}

// The byte-equal and ASCII fast paths answer exactly as ICU does, also for texts that mix
// ASCII with characters ICU ignores, combining accents, full-width letters and Han.
TEST(TextCollationTest, FastPathsGiveIcusAnswers) {
  // Single characters next to sequences that collate specially, such as "e" with a combining
  // accent beside the ready-made "é", or "ß" beside "ss". Random joins put them right after ASCII,
  // where a shortcut could decide too early.
  const std::vector<std::string> pieces = {
      "a", "A", "b", "B", "z", "Z", "0", "9", " ", "-", "_", ".", ",", "'", "\"", "~", "{", "|", "`", "^", "$",
      "\t", "\n", "\x01", "\x7f", "é", "e\xcc\x81", "ß", "ss", "Ａ", "中", "张", "阿", "\xe2\x80\x8b" /* ZWSP */};
  // A fixed seed repeats the same texts on every run, so a failure can be reproduced.
  std::mt19937 random(20261218);
  auto text = [&] {
    std::string out;
    // Zero to five pieces, so empty strings and strings of blanks alone turn up as well.
    const int length = static_cast<int>(random() % 6);
    for (int k = 0; k < length; ++k) out += pieces[random() % pieces.size()];
    return out;
  };
  for (const char* name : {"Chinese_PRC_CI_AS", "Latin1_General_CI_AS"}) {
    const TextCollation collation(name);
    for (int n = 0; n < 20000; ++n) {
      // The cut counts bytes, not characters: cutting "é" after its first byte leaves malformed
      // UTF-8, and both ways of comparing must agree on that too.
      const std::string a = text();
      // Half of the pairs share a start, where the paths decide late.
      const std::string b = n % 2 == 0 ? text() : a.substr(0, random() % (a.size() + 1)) + text();
      // Only signs are compared, because the two ways may return different magnitudes.
      ASSERT_EQ(Sign(collation.Compare(a, b)), Sign(collation.CompareWithoutFastPaths(a, b)))
          << name << ": '" << a << "' vs '" << b << "'";
    }
  }
}

TEST(TextCollationTest, NamesAreSqlServersAndUnknownOnesAreRefusedByName) {
  EXPECT_EQ(TextCollation().name(), "Chinese_PRC_CI_AS");
  // The name is matched without regard to case, but reported in its canonical spelling.
  EXPECT_EQ(TextCollation("chinese_prc_ci_as").name(), "Chinese_PRC_CI_AS");
  EXPECT_FALSE(TextCollation().version().empty());
  try {
    TextCollation refused("Klingon_CI_AS");
    FAIL() << "an unknown collation was accepted";
  } catch (const DbError& error) {
    // 448 is the number SQL Server gives for an invalid collation.
    EXPECT_EQ(error.native_error(), 448);
    EXPECT_NE(error.message().find("'Klingon_CI_AS' is not supported"), std::string::npos) << error.message();
    // Besides the refused name, the message must mention a collation that can be used.
    EXPECT_NE(error.message().find("Chinese_PRC_CI_AS"), std::string::npos) << error.message();
  }
}

// ---- the setting of the ledger file ---------------------------------------------------------

struct Closer {
  // Unlike sqlite3_close, the v2 call accepts a handle with unfinished statements and frees it
  // once they are finalized.
  void operator()(sqlite3* db) const { sqlite3_close_v2(db); }
};
using Handle = std::unique_ptr<sqlite3, Closer>;

// The default flags lack SQLITE_OPEN_CREATE, so a wrong path fails instead of quietly making an
// empty file.
Handle OpenRaw(const std::string& path, int flags = SQLITE_OPEN_READWRITE) {
  sqlite3* raw = nullptr;
  const int rc = sqlite3_open_v2(path.c_str(), &raw, flags, nullptr);
  // Owned before rc is looked at, because SQLite usually hands out a handle even when opening
  // fails, and that one must be closed too.
  Handle db(raw);
  if (rc != SQLITE_OK) ADD_FAILURE() << "cannot open " << path;
  return db;
}

// Gives the first column of the first row. A statement that does not compile, an empty result and
// a NULL all give nullopt, so a comparison with an expected text fails in each case.
std::optional<std::string> ScalarText(sqlite3* db, const std::string& sql) {
  sqlite3_stmt* stmt = nullptr;
  if (sqlite3_prepare_v2(db, sql.c_str(), -1, &stmt, nullptr) != SQLITE_OK) return std::nullopt;
  std::optional<std::string> out;
  if (sqlite3_step(stmt) == SQLITE_ROW && sqlite3_column_text(stmt, 0) != nullptr) {
    // Copied into a string before the finalize below, which frees SQLite's text.
    out = reinterpret_cast<const char*>(sqlite3_column_text(stmt, 0));
  }
  sqlite3_finalize(stmt);
  return out;
}

std::optional<std::string> Recorded(const std::string& path, const char* key) {
  // Read with plain SQLite and read-only, so looking at the record cannot itself upgrade or change
  // the ledger.
  Handle db = OpenRaw(path, SQLITE_OPEN_READONLY);
  return ScalarText(db.get(), std::string("select FValue from davuz_ledger_setting where FKey = '") + key + "'");
}

// Byte order, as the engine's collation ordered text indexes before the setting existed.
int ByteOrder(void*, int len_a, const void* a, int len_b, const void* b) {
  const int common = std::min(len_a, len_b);
  const int order = std::memcmp(a, b, static_cast<size_t>(common));
  // When the common part is equal the shorter text comes first: "ab" against "abc" gives 2 - 3 =
  // -1.
  return order != 0 ? order : len_a - len_b;
}

class LedgerCollationTest : public test::LedgerTest {
 protected:
  static constexpr const char* kNames[] = {"张三", "阿里", "Zeta", "上海", "北京", "alpha"};

  void InsertPartners() const {
    // The keys run from 9001 to 9006, and PartnerOrder() selects those above 9000, which keeps
    // other rows of t_Item out of the expected text.
    int id = 9000;
    for (const char* name : kNames) {
      const std::string key = std::to_string(++id);
      Exec("insert into t_Item (FItemID, FItemClassID, FNumber, FName) values (" + key + ", 1, 'P" + key + "', '" +
           name + "')");
    }
  }
  std::string PartnerOrder() const {
    auto rows = Query("select FName from t_Item where FItemID > 9000 order by FName");
    std::string out;
    for (const auto& row : rows->Rows()) out += (out.empty() ? "" : " ") + row.at(0).ToString();
    return out;
  }
  // A ledger as the engine wrote it before the setting existed: no record, a text index in
  // byte order, and names whose byte order is not their pinyin order.
  void MakeUnrecordedLedger(const std::string& path) const {
    Handle db = OpenRaw(path, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE);
    // The file stores only the collation's name, not its function. It must be registered on this
    // handle before the index exists, and each later handle orders by whatever it registers under
    // that name.
    sqlite3_create_collation(db.get(), "TSQLCI", SQLITE_UTF8, nullptr, ByteOrder);
    std::string sql = "create table t_Partner (FID integer primary key, FName varchar(20) COLLATE TSQLCI);"
                      "create index ix_partner_name on t_Partner (FName);";
    // The rows go in after the index is created, so each insert places its entry in byte order.
    int id = 0;
    for (const char* name : kNames) sql += "insert into t_Partner values (" + std::to_string(++id) + ", '" + name + "');";
    ASSERT_EQ(sqlite3_exec(db.get(), sql.c_str(), nullptr, nullptr, nullptr), SQLITE_OK);
  }
};

TEST_F(LedgerCollationTest, NewLedgerRecordsChinesePrcAndListsNamesInPinyin) {
  EXPECT_EQ(Recorded(path_, kCollationKey), "Chinese_PRC_CI_AS");
  EXPECT_EQ(Recorded(path_, kCollationVersionKey), TextCollation().version());
  InsertPartners();
  // Byte order would put "Zeta" before "alpha", because capitals have lower codes. Here case is
  // ignored, and the Han names follow as a, bei, shang, zhang.
  EXPECT_EQ(PartnerOrder(), "alpha Zeta 阿里 北京 上海 张三");
}

TEST_F(LedgerCollationTest, RecordedCollationIsHonoured) {
  // The names are stored under the default collation first, so the change below meets existing
  // rows rather than an empty table.
  InsertPartners();
  {
    Handle db = OpenRaw(path_);
    TsqlEngine engine(db.get());
    engine.SetLedgerCollation("Latin1_General_CI_AS");
    EXPECT_EQ(engine.collation().name(), "Latin1_General_CI_AS");
    // integrity_check also verifies the order of index entries, so a text index left in the former
    // order would be reported.
    EXPECT_EQ(ScalarText(db.get(), "PRAGMA integrity_check"), "ok");
  }
  EXPECT_EQ(Recorded(path_, kCollationKey), "Latin1_General_CI_AS");
  // The Latin names keep their places while the Han names change theirs, from pinyin to
  // radical-stroke order.
  EXPECT_EQ(PartnerOrder(), "alpha Zeta 上海 北京 张三 阿里");
  {
    // A name the engine does not know changes nothing.
    Handle db = OpenRaw(path_);
    TsqlEngine engine(db.get());
    EXPECT_THROW(engine.SetLedgerCollation("Klingon_CI_AS"), DbError);
    EXPECT_EQ(engine.collation().name(), "Latin1_General_CI_AS");
  }
  EXPECT_EQ(Recorded(path_, kCollationKey), "Latin1_General_CI_AS");
}

TEST_F(LedgerCollationTest, UnsupportedRecordedCollationIsRefusedByName) {
  {
    Handle db = OpenRaw(path_);
    // Written with plain SQLite, because SetLedgerCollation refuses such a name.
    ASSERT_EQ(sqlite3_exec(db.get(), "update davuz_ledger_setting set FValue = 'Klingon_CI_AS' where FKey = 'text collation'",
                           nullptr, nullptr, nullptr),
              SQLITE_OK);
  }
  try {
    Open();
    FAIL() << "a ledger of an unknown collation was opened";
  } catch (const ComError& error) {
    EXPECT_NE(error.description().find("'Klingon_CI_AS' is not supported"), std::string::npos) << error.description();
  }
  // The refusal must not replace the unknown name with the default.
  EXPECT_EQ(Recorded(path_, kCollationKey), "Klingon_CI_AS");
}

TEST_F(LedgerCollationTest, UnrecordedLedgerGetsItsTextIndexesRebuiltAndTheDefaultRecorded) {
  const std::string old = (dir_ / "old.db").string();
  MakeUnrecordedLedger(old);
  Handle db = OpenRaw(old);
  // Constructing the engine is enough to rebuild the indexes and write the record; no statement
  // has to run first.
  TsqlEngine engine(db.get());
  EXPECT_EQ(ScalarText(db.get(), "PRAGMA integrity_check"), "ok");
  EXPECT_EQ(ScalarText(db.get(), "select FValue from davuz_ledger_setting where FKey = 'text collation'"),
            "Chinese_PRC_CI_AS");
  // The index finds every name, in either case of its Latin letters.
  for (const char* name : {"北京", "上海", "张三", "ZETA"}) {
    // An entry still placed in byte order could be missed by a search that follows the new order,
    // giving 0. 'ZETA' must find the stored 'Zeta'.
    auto result = engine.Execute(std::string("select count(*) from t_Partner where FName = '") + name + "'");
    EXPECT_EQ(result.result_sets.at(0).rows.at(0).at(0).ToLong(), 1) << name;
  }
}

TEST_F(LedgerCollationTest, IndexesOfAnotherIcuVersionAreRebuilt) {
  {
    Handle db = OpenRaw(path_);
    ASSERT_EQ(sqlite3_exec(db.get(), "update davuz_ledger_setting set FValue = '1.0.0.0' where FKey = 'text collation version'",
                           nullptr, nullptr, nullptr),
              SQLITE_OK);
  }
  // The inserts go through the fixture, not through the raw handle above, and afterwards the
  // record must hold the current version again.
  InsertPartners();
  EXPECT_EQ(Recorded(path_, kCollationVersionKey), TextCollation().version());
}

TEST_F(LedgerCollationTest, UnrecordedLedgerThatCannotBeWrittenIsRefusedWithTheWayOut) {
  const std::string old = (dir_ / "old.db").string();
  MakeUnrecordedLedger(old);
  Handle db = OpenRaw(old, SQLITE_OPEN_READONLY);
  try {
    TsqlEngine engine(db.get());
    FAIL() << "an unrecorded ledger was used without its indexes rebuilt";
  } catch (const DbError& error) {
    // 08001 is the SQLSTATE for a connection that could not be established.
    EXPECT_EQ(error.sql_state(), "08001");
    EXPECT_NE(error.message().find("open the ledger once with write access"), std::string::npos) << error.message();
  }
  // The handle belongs to the test, so it still works after the engine's constructor has thrown. A
  // count of 0 shows that no settings table was left behind.
  EXPECT_EQ(ScalarText(db.get(), "select count(*) from sqlite_master where name = 'davuz_ledger_setting'"), "0");
}

}  // namespace
}  // namespace davuz::db::sqlite
