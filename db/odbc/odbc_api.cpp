// The ODBC calls of the driver: UTF-8 to UTF-16 and back, handles, diagnostics, parameters as
// SQL Server's types, and result sets fetched column by column into the ledger's values.
#include "db/odbc/odbc_api.h"

#include <charconv>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <memory>

#include "db/odbc/odbc_connection_string.h"
#include "foundation/ado_types.h"
#include "foundation/text.h"
#include "foundation/vocabulary.h"

namespace davuz::db::odbc {
namespace {

// Runs SQL over an ODBC connection and turns the answer into the ledger's values. RunStatement
// drives the work: it allocates a statement handle, lets Binder attach the parameters, executes,
// and then walks the results, using Describe to plan the columns and FetchRows with FetchValue to
// read them. BindForms runs through all of this and selects narrow UTF-8 calls with the embedded
// ledger's storage forms, or UTF-16 calls with SQL Server's types. Failed calls on a statement go
// through ErrorOf, which must read the handle's diagnostics before another call on that handle
// replaces them. Parameter buffers have to stay in place until execution, because ODBC keeps
// pointers to them.
bool Ok(SQLRETURN rc) { return rc == SQL_SUCCESS || rc == SQL_SUCCESS_WITH_INFO; }

// Picks the sequence length from the size of the code point and spreads its bits six at a time
// over the trailing bytes. U+20AC takes the three-byte branch: 0xE0|0x2, 0x80|0x02, 0x80|0x2C,
// giving E2 82 AC. Narrow is the caller and has already replaced lone surrogates, so none gets
// encoded here.
void AppendUtf8(std::string& out, uint32_t cp) {
  if (cp < 0x80) {
    out += static_cast<char>(cp);
  } else if (cp < 0x800) {
    out += static_cast<char>(0xC0 | (cp >> 6));
    out += static_cast<char>(0x80 | (cp & 0x3F));
  } else if (cp < 0x10000) {
    out += static_cast<char>(0xE0 | (cp >> 12));
    out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (cp & 0x3F));
  } else {
    out += static_cast<char>(0xF0 | (cp >> 18));
    out += static_cast<char>(0x80 | ((cp >> 12) & 0x3F));
    out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (cp & 0x3F));
  }
}

// The message without the "[unixODBC][FreeTDS][SQL Server]" prefixes the drivers put first.
std::string WithoutVendorPrefixes(std::string message) {
  // Removes one bracketed group per turn and stops at the first character that is not `[`, so
  // brackets further on in the message stay. A `[` that is never closed ends the loop and leaves
  // the rest as it is.
  while (!message.empty() && message.front() == '[') {
    const size_t close = message.find(']');
    if (close == std::string::npos) break;
    message.erase(0, close + 1);
  }
  return message;
}

}  // namespace

// Decodes one UTF-8 sequence per turn and writes one or two UTF-16 units. Malformed input does not
// fail: it yields U+FFFD, and decoding goes on behind it. The reserve is enough for any input, as
// no sequence gives more units than it has bytes.
std::basic_string<SQLWCHAR> Wide(std::string_view utf8) {
  std::basic_string<SQLWCHAR> out;
  out.reserve(utf8.size());
  for (size_t at = 0; at < utf8.size();) {
    const auto lead = static_cast<unsigned char>(utf8[at]);
    uint32_t cp = 0xFFFD;
    size_t length = 1;
    if (lead < 0x80) {
      cp = lead;
    } else if ((lead >> 5) == 0x6) {
      length = 2;
    } else if ((lead >> 4) == 0xE) {
      length = 3;
    } else if ((lead >> 3) == 0x1E) {
      length = 4;
    }
    if (length > 1) {
      // A sequence cut off by the end of the text yields U+FFFD for its lead byte alone. The bytes
      // left over are then met as leads, match no pattern and give one U+FFFD each.
      if (at + length > utf8.size()) {
        length = 1;
      } else {
        // The shift leaves just the payload bits of the lead byte: 0x1F for two bytes, 0x0F for
        // three, 0x07 for four.
        cp = lead & (0x7F >> length);
        for (size_t k = 1; k < length; ++k) {
          const auto next = static_cast<unsigned char>(utf8[at + k]);
          if ((next & 0xC0) != 0x80) {
            cp = 0xFFFD;
            // Skips only the bytes that belonged together, so that the byte which broke the
            // sequence is decoded afresh. In E2 41 the `A` survives behind one U+FFFD.
            length = k;
            break;
          }
          cp = (cp << 6) | (next & 0x3F);
        }
      }
    }
    at += length;
    if (cp >= 0x10000 && cp <= 0x10FFFF) {
      // Code points above U+FFFF need a surrogate pair. U+1F600 less 0x10000 is 0xF600; its upper
      // bits 0x3D give D83D and its lower ten bits 0x200 give DE00.
      cp -= 0x10000;
      out += static_cast<SQLWCHAR>(0xD800 + (cp >> 10));
      out += static_cast<SQLWCHAR>(0xDC00 + (cp & 0x3FF));
    } else {
      out += static_cast<SQLWCHAR>(cp > 0x10FFFF ? 0xFFFD : cp);
    }
  }
  return out;
}

// The reverse of Wide. `units` counts UTF-16 units, not bytes, and no terminator is looked for, so
// callers must pass the exact length.
std::string Narrow(const SQLWCHAR* text, size_t units) {
  std::string out;
  out.reserve(units);
  for (size_t at = 0; at < units; ++at) {
    uint32_t cp = text[at];
    // The check on `at + 1` comes before the look at the next unit, so a high surrogate at the
    // very end is not paired with memory behind the text. It falls to the next branch and becomes
    // U+FFFD.
    if (cp >= 0xD800 && cp <= 0xDBFF && at + 1 < units && text[at + 1] >= 0xDC00 && text[at + 1] <= 0xDFFF) {
      cp = 0x10000 + ((cp - 0xD800) << 10) + (text[at + 1] - 0xDC00);
      ++at;
    } else if (cp >= 0xD800 && cp <= 0xDFFF) {
      cp = 0xFFFD;
    }
    AppendUtf8(out, cp);
  }
  return out;
}

// Throws when no handle is made, so a constructed Handle owns a real one. The destructor does not
// run for an object whose constructor threw, hence nothing is freed for the failed allocation.
Handle::Handle(SQLSMALLINT type, SQLHANDLE parent) : type_(type) {
  if (!Ok(SQLAllocHandle(type, parent, &handle_))) {
    handle_ = SQL_NULL_HANDLE;
    throw DbError("The ODBC driver manager cannot allocate a handle", 0, "HY001");
  }
}

// May be called repeatedly: the handle is set to null after it is freed, and a later call returns
// at once.
void Handle::Reset() noexcept {
  if (handle_ == SQL_NULL_HANDLE) return;
  // ODBC refuses to free a connection handle that is still connected, so the disconnect has to
  // come first.
  if (type_ == SQL_HANDLE_DBC && connected_) SQLDisconnect(handle_);
  SQLFreeHandle(type_, handle_);
  handle_ = SQL_NULL_HANDLE;
  connected_ = false;
}

// One environment serves the whole process, made on the first call. Initialisation of a local
// static is thread-safe, and if the allocation throws, the static stays unmade and the next call
// tries again.
SQLHENV Environment() {
  struct Env {
    Handle handle{SQL_HANDLE_ENV, SQL_NULL_HANDLE};
    Env() {
      // The version must be declared before a connection handle is allocated on the environment,
      // otherwise the driver manager rejects that allocation. Doing it in the constructor keeps
      // the order right for every caller.
      SQLSetEnvAttr(handle.get(), SQL_ATTR_ODBC_VERSION, reinterpret_cast<SQLPOINTER>(SQL_OV_ODBC3), 0);
    }
  };
  static Env env;
  return env.handle.get();
}

// Folds all diagnostic records of a handle into one DbError. The first record that is not
// informational supplies the message and the native code; the state may come from a later one.
// `context` is put in front before the message goes through Scrub with `secret`, so the text is
// scrubbed as a whole.
DbError ErrorOf(SQLSMALLINT type, SQLHANDLE handle, const std::string& secret, std::string_view context) {
  std::string first_message;
  std::string first_state;
  SQLINTEGER first_native = 0;
  std::string info_message;
  // Records are numbered from 1, and the loop ends when the driver manager has no record under the
  // next number.
  for (SQLSMALLINT record = 1;; ++record) {
    SQLWCHAR state[6] = {};
    SQLINTEGER native = 0;
    SQLWCHAR message[1024] = {};
    SQLSMALLINT length = 0;
    const SQLRETURN rc = SQLGetDiagRecW(type, handle, record, state, &native, message,
                                        static_cast<SQLSMALLINT>(std::size(message)), &length);
    if (!Ok(rc)) break;
    const std::string state_text = Narrow(state, 5);
    // `length` is the full length of the message even when the buffer held only part of it. The
    // limit of 1023 units keeps Narrow inside the buffer.
    const size_t units = std::min<size_t>(static_cast<size_t>(std::max<SQLSMALLINT>(length, 0)), std::size(message) - 1);
    std::string text = WithoutVendorPrefixes(Narrow(message, units));
    // Informational records (01xxx: PRINT, a changed database context) never make the error.
    if (state_text.rfind("01", 0) == 0) {
      // The first informational text is remembered in case no real error record follows.
      if (info_message.empty()) info_message = text;
      continue;
    }
    if (first_state.empty()) {
      first_state = state_text;
      first_native = native;
      first_message = std::move(text);
    } else if (IsLinkFailure(state_text) && !IsLinkFailure(first_state)) {
      // FreeTDS reports a dropped link as "Unexpected EOF" (HY000) followed by the
      // communication link failure (08S01): the state that says the link is gone wins.
      first_state = state_text;
    }
  }
  // Only informational records, or none at all, were found. The call failed all the same, so the
  // error gets the general state HY000 and the best text at hand.
  if (first_state.empty()) {
    first_state = "HY000";
    first_message = info_message.empty() ? "The ODBC driver reported a failure without a message" : info_message;
  }
  std::string message = context.empty() ? first_message : std::string(context) + ": " + first_message;
  return DbError(Scrub(std::move(message), secret), static_cast<int>(first_native), first_state);
}

// Class 08 holds the connection exceptions of SQLSTATE and HYT01 is the connection timeout. HYT00,
// the general timeout, is not counted, so a slow query does not pass for a lost link.
bool IsLinkFailure(std::string_view sql_state) {
  return sql_state.rfind("08", 0) == 0 || sql_state == "HYT01" || sql_state == "01002";
}

namespace {

// Parameter values kept alive while the statement runs.
class Binder {
 public:
  // Fills one slot per parameter and hands ODBC the addresses of its buffer and indicator. The
  // driver reads both only at execution, so the Binder must outlive the execute call and must not
  // be bound again before it.
  void Bind(SQLHSTMT stmt, const std::vector<Variant>& params, BindForms forms, const std::string& secret) {
    slots_.clear();
    // Needed for correctness, not just speed: the indicator lives inside the Slot, and a
    // reallocation during a later emplace_back would leave ODBC with pointers to the old place.
    slots_.reserve(params.size());
    for (size_t index = 0; index < params.size(); ++index) {
      const Variant& value = params[index];
      Slot& slot = slots_.emplace_back();
      SQLSMALLINT c_type = SQL_C_CHAR;
      SQLSMALLINT sql_type = SQL_VARCHAR;
      SQLULEN size = 1;
      SQLSMALLINT digits = 0;
      switch (value.type()) {
        case foundation::VarType::Empty:
        case foundation::VarType::Null:
          // The indicator alone says NULL; the single byte only gives the driver a valid buffer
          // address. The SQL type stays at the VARCHAR default, as the value carries no type of
          // its own.
          slot.bytes.assign(1, '\0');
          slot.indicator = SQL_NULL_DATA;
          break;
        case foundation::VarType::Boolean:
          slot.bytes.assign(1, value.get<bool>() ? 1 : 0);
          c_type = SQL_C_BIT;
          sql_type = SQL_BIT;
          break;
        case foundation::VarType::Byte:
        case foundation::VarType::Integer:
        case foundation::VarType::Long:
          Store(slot, static_cast<SQLINTEGER>(value.ToLong()));
          c_type = SQL_C_SLONG;
          sql_type = SQL_INTEGER;
          size = 10;
          break;
        case foundation::VarType::Single:
        case foundation::VarType::Double:
          Store(slot, value.ToDouble());
          c_type = SQL_C_DOUBLE;
          sql_type = SQL_DOUBLE;
          size = 15;
          break;
        case foundation::VarType::Currency:
          if (forms == BindForms::kEmbedded) {
            // The embedded ledger binds an amount as the integer of ten-thousandths its money
            // columns hold, as its own engine does.
            Store(slot, static_cast<SQLBIGINT>(value.get<Currency>().raw()));
            c_type = SQL_C_SBIGINT;
            sql_type = SQL_BIGINT;
            size = 19;
          } else {
            // Exact: the decimal text into money's decimal(19,4).
            StoreText(slot, value.get<Currency>().ToString());
            sql_type = SQL_DECIMAL;
            size = 19;
            digits = 4;
          }
          break;
        case foundation::VarType::Date:
          if (forms == BindForms::kEmbedded) {
            StoreText(slot, value.get<DateTime>().ToDateTimeString());
            // The length of `yyyy-mm-dd hh:mm:ss`.
            size = 19;
          } else {
            // Starts zeroed, and Decompose yields whole seconds, so the fraction is sent as 0.
            SQL_TIMESTAMP_STRUCT stamp{};
            int year, month, day, hour, minute, second;
            value.get<DateTime>().Decompose(year, month, day, hour, minute, second);
            stamp.year = static_cast<SQLSMALLINT>(year);
            stamp.month = static_cast<SQLUSMALLINT>(month);
            stamp.day = static_cast<SQLUSMALLINT>(day);
            stamp.hour = static_cast<SQLUSMALLINT>(hour);
            stamp.minute = static_cast<SQLUSMALLINT>(minute);
            stamp.second = static_cast<SQLUSMALLINT>(second);
            Store(slot, stamp);
            c_type = SQL_C_TYPE_TIMESTAMP;
            sql_type = SQL_TYPE_TIMESTAMP;
            // 23 is the length of `yyyy-mm-dd hh:mm:ss.fff` and 3 its fractional digits, the shape
            // of SQL Server's datetime.
            size = 23;
            digits = 3;
          }
          break;
        case foundation::VarType::String:
          if (forms == BindForms::kEmbedded) {
            // The SQLite ODBC driver speaks UTF-8 through the narrow calls only.
            StoreText(slot, value.get<std::string>());
            // An empty string still declares a size of 1, as drivers may reject a column size of
            // 0. The indicator keeps the true length 0.
            size = std::max<SQLULEN>(value.get<std::string>().size(), 1);
            break;
          } else {
          const auto wide = Wide(value.get<std::string>());
          // The buffer includes the terminator, while the indicator below counts the bytes without
          // it. For `abc` with two-byte units that is 8 and 6.
          slot.bytes.resize((wide.size() + 1) * sizeof(SQLWCHAR));
          std::memcpy(slot.bytes.data(), wide.c_str(), slot.bytes.size());
          slot.indicator = static_cast<SQLLEN>(wide.size() * sizeof(SQLWCHAR));
          c_type = SQL_C_WCHAR;
          // 4000 is the longest nvarchar(n) of SQL Server; longer text has to be declared as a
          // long type. The limit counts UTF-16 units, so a character outside the basic plane
          // counts twice.
          sql_type = wide.size() > 4000 ? SQL_WLONGVARCHAR : SQL_WVARCHAR;
          size = std::max<SQLULEN>(wide.size(), 1);
          break;
          }
        case foundation::VarType::Object:
          throw DbError("An object cannot be a parameter value (parameter " + std::to_string(index + 1) + ").", 0,
                        "07006");
      }
      // ODBC numbers parameters from 1.
      const SQLRETURN rc = SQLBindParameter(stmt, static_cast<SQLUSMALLINT>(index + 1), SQL_PARAM_INPUT, c_type,
                                            sql_type, size, digits, slot.bytes.data(),
                                            static_cast<SQLLEN>(slot.bytes.size()), &slot.indicator);
      if (!Ok(rc)) throw ErrorOf(SQL_HANDLE_STMT, stmt, secret, "Binding parameter " + std::to_string(index + 1));
    }
  }

 private:
  struct Slot {
    std::vector<char> bytes;
    SQLLEN indicator = 0;
  };
  // Copies the raw bytes, so T must be a plain type such as an integer, a double or the timestamp
  // struct.
  template <typename T>
  static void Store(Slot& slot, const T& value) {
    slot.bytes.resize(sizeof(T));
    std::memcpy(slot.bytes.data(), &value, sizeof(T));
    slot.indicator = static_cast<SQLLEN>(sizeof(T));
  }
  static void StoreText(Slot& slot, const std::string& text) {
    slot.bytes.assign(text.begin(), text.end());
    slot.bytes.push_back('\0');
    // The length is given explicitly and leaves out the terminator, so the driver need not search
    // for the end.
    slot.indicator = static_cast<SQLLEN>(text.size());
  }
  std::vector<Slot> slots_;
};

// Plans how one result column is read and what the record set tells about it. It can run before
// the first fetch, since it asks for metadata only.
ColumnPlan Describe(SQLHSTMT stmt, SQLUSMALLINT number, const std::string& secret) {
  SQLWCHAR name[512] = {};
  SQLSMALLINT name_length = 0;
  SQLSMALLINT data_type = 0;
  SQLULEN size = 0;
  SQLSMALLINT digits = 0;
  SQLSMALLINT nullable = 0;
  if (!Ok(SQLDescribeColW(stmt, number, name, static_cast<SQLSMALLINT>(std::size(name)), &name_length, &data_type,
                          &size, &digits, &nullable))) {
    throw ErrorOf(SQL_HANDLE_STMT, stmt, secret, "Describing result column " + std::to_string(number));
  }
  SQLWCHAR type_name[128] = {};
  SQLSMALLINT type_name_bytes = 0;
  // The result is not checked: if the call gives no name, the zeroed buffer and length leave an
  // empty text, and a decimal column is then treated as plain decimal. The length comes back in
  // bytes, which is why it is divided by the unit size below.
  SQLColAttributeW(stmt, number, SQL_DESC_TYPE_NAME, type_name, sizeof(type_name), &type_name_bytes, nullptr);
  const std::string type_text =
      Narrow(type_name, std::min<size_t>(static_cast<size_t>(std::max<SQLSMALLINT>(type_name_bytes, 0)) / sizeof(SQLWCHAR),
                                         std::size(type_name) - 1));

  ColumnPlan plan;
  plan.type_name = type_text;
  // The reported length can exceed the buffer for a long name, so it is limited to 511 units.
  plan.column.name = Narrow(name, std::min<size_t>(static_cast<size_t>(std::max<SQLSMALLINT>(name_length, 0)),
                                                   std::size(name) - 1));
  // A size of 0 stands for a column without a stated limit, such as nvarchar(max). It is reported
  // as the largest 32-bit value, as is a size too big for an int.
  const int text_size = size == 0 || size > 2147483647 ? 2147483647 : static_cast<int>(size);
  auto text = [&](int ado_type) {
    plan.kind = ValueKind::kText;
    plan.column.ado_type = ado_type;
    plan.column.defined_size = text_size;
  };
  switch (data_type) {
    case SQL_BIT: plan.kind = ValueKind::kBool; plan.column.ado_type = foundation::ado::kBoolean; break;
    case SQL_TINYINT: plan.kind = ValueKind::kTinyInt; plan.column.ado_type = foundation::ado::kUnsignedTinyInt; break;
    case SQL_SMALLINT: plan.kind = ValueKind::kSmallInt; plan.column.ado_type = foundation::ado::kSmallInt; break;
    case SQL_INTEGER: plan.kind = ValueKind::kInt; plan.column.ado_type = foundation::ado::kInteger; break;
    case SQL_BIGINT: plan.kind = ValueKind::kBigInt; plan.column.ado_type = foundation::ado::kBigInt; break;
    case SQL_REAL: case SQL_FLOAT: case SQL_DOUBLE:
      plan.kind = ValueKind::kDouble;
      plan.column.ado_type = foundation::ado::kDouble;
      break;
    case SQL_DECIMAL: case SQL_NUMERIC:
      // Money arrives under the same SQL type code as an ordinary decimal, so only the type name
      // tells them apart.
      if (foundation::EqualsNoCase(type_text, "money") || foundation::EqualsNoCase(type_text, "smallmoney")) {
        plan.kind = ValueKind::kMoney;
        plan.column.ado_type = foundation::ado::kCurrency;
      } else {
        plan.kind = ValueKind::kDecimal;
        plan.column.ado_type = foundation::ado::kNumeric;
        plan.column.precision = static_cast<int>(size);
        plan.column.numeric_scale = digits;
      }
      break;
    case SQL_TYPE_TIMESTAMP: case SQL_TIMESTAMP: case SQL_TYPE_DATE: case SQL_DATE:
      plan.kind = ValueKind::kDateTime;
      plan.column.ado_type = foundation::ado::kDBTimeStamp;
      break;
    case SQL_CHAR: text(foundation::ado::kChar); break;
    case SQL_WCHAR: text(foundation::ado::kWChar); break;
    case SQL_WVARCHAR: text(foundation::ado::kVarWChar); break;
    case SQL_LONGVARCHAR: text(foundation::ado::kLongVarChar); break;
    case SQL_WLONGVARCHAR: text(foundation::ado::kLongVarWChar); break;
    // Covers SQL_VARCHAR and every type not listed above, a GUID for example, all read as text.
    default: text(foundation::ado::kVarChar); break;
  }
  return plan;
}

// The whole value of a column as UTF-8 bytes from a driver that speaks UTF-8 (narrow calls).
bool FetchNarrowText(SQLHSTMT stmt, SQLUSMALLINT number, std::string& out, const std::string& secret) {
  out.clear();
  char chunk[4096];
  constexpr size_t kBytes = sizeof(chunk) - 1;  // one byte for the terminator
  for (;;) {
    SQLLEN indicator = 0;
    // Each call continues where the last one stopped. A value of 10000 bytes arrives as 4095, 4095
    // and 1810.
    const SQLRETURN rc = SQLGetData(stmt, number, SQL_C_CHAR, chunk, sizeof(chunk), &indicator);
    if (rc == SQL_NO_DATA) break;
    if (!Ok(rc)) throw ErrorOf(SQL_HANDLE_STMT, stmt, secret, "Reading result column " + std::to_string(number));
    if (indicator == SQL_NULL_DATA) return false;
    // The indicator tells what was left before this call, not what was copied, and may be
    // SQL_NO_TOTAL. Either way a full buffer holds 4095 bytes.
    const size_t bytes =
        indicator == SQL_NO_TOTAL || static_cast<size_t>(indicator) > kBytes ? kBytes : static_cast<size_t>(indicator);
    out.append(chunk, bytes);
    // SQL_SUCCESS marks the last piece; a truncated one returns SQL_SUCCESS_WITH_INFO and the loop
    // goes on.
    if (rc == SQL_SUCCESS) break;
  }
  return true;
}

// The whole value of a column as text (UTF-16 from the driver, UTF-8 here); false for NULL.
bool FetchText(SQLHSTMT stmt, SQLUSMALLINT number, std::string& out, const std::string& secret) {
  // Pieces are gathered as UTF-16 and converted once at the end. Converting each piece would turn
  // a surrogate pair split between two of them into two U+FFFD.
  std::basic_string<SQLWCHAR> all;
  SQLWCHAR chunk[2048];
  constexpr size_t kUnits = std::size(chunk) - 1;  // one unit for the terminator
  for (;;) {
    SQLLEN indicator = 0;
    const SQLRETURN rc = SQLGetData(stmt, number, SQL_C_WCHAR, chunk, sizeof(chunk), &indicator);
    if (rc == SQL_NO_DATA) break;
    if (!Ok(rc)) throw ErrorOf(SQL_HANDLE_STMT, stmt, secret, "Reading result column " + std::to_string(number));
    if (indicator == SQL_NULL_DATA) return false;
    // The indicator is in bytes, the buffer limit in units. With two-byte units a text of 5000
    // units comes as 2047, 2047 and 906.
    const size_t units = indicator == SQL_NO_TOTAL || static_cast<size_t>(indicator) / sizeof(SQLWCHAR) > kUnits
                             ? kUnits
                             : static_cast<size_t>(indicator) / sizeof(SQLWCHAR);
    all.append(chunk, units);
    if (rc == SQL_SUCCESS) break;
  }
  out = Narrow(all.data(), all.size());
  return true;
}

// Succeeds only if the entire text is one 64-bit integer; `value` is left alone otherwise. The
// limit of 20 characters is the length of -9223372036854775808.
bool WholeInteger(const std::string& text, int64_t& value) {
  if (text.empty() || text.size() > 20) return false;
  char* end = nullptr;
  // strtoll sets errno on overflow but does not clear it on success, so an older error would make
  // a good number look bad.
  errno = 0;
  const long long parsed = std::strtoll(text.c_str(), &end, 10);
  if (errno != 0 || end != text.c_str() + text.size()) return false;
  value = parsed;
  return true;
}

// True only when the number reaches to the end of the text. Unlike WholeInteger it writes `value`
// even when it returns false, so callers must look at the result first.
bool WholeReal(const std::string& text, double& value) {
  if (text.empty()) return false;
  char* end = nullptr;
  value = std::strtod(text.c_str(), &end);
  return end == text.c_str() + text.size();
}

// Reads one cell of the current row. Numbers, and SQL Server's dates, are fetched in binary form
// and return early; the other kinds are fetched as text and interpreted below. Text that does not
// fit its kind is returned as a string instead of raising.
Variant FetchValue(SQLHSTMT stmt, SQLUSMALLINT number, ValueKind kind, BindForms forms, const std::string& secret) {
  switch (kind) {
    case ValueKind::kBool: case ValueKind::kTinyInt: case ValueKind::kSmallInt: case ValueKind::kInt:
    case ValueKind::kBigInt: {
      // All integer kinds are fetched as 64 bits and then narrowed to the width of the column
      // type, so one call serves five kinds.
      SQLBIGINT value = 0;
      SQLLEN indicator = 0;
      if (!Ok(SQLGetData(stmt, number, SQL_C_SBIGINT, &value, sizeof(value), &indicator))) {
        throw ErrorOf(SQL_HANDLE_STMT, stmt, secret, "Reading result column " + std::to_string(number));
      }
      if (indicator == SQL_NULL_DATA) return Variant::Null();
      switch (kind) {
        case ValueKind::kBool: return Variant(value != 0);
        case ValueKind::kTinyInt: return Variant(static_cast<uint8_t>(value));
        case ValueKind::kSmallInt: return Variant(static_cast<int16_t>(value));
        case ValueKind::kInt: return Variant(static_cast<int32_t>(value));
        default: return Variant::FromInt64(value);
      }
    }
    case ValueKind::kDouble: {
      double value = 0;
      SQLLEN indicator = 0;
      if (!Ok(SQLGetData(stmt, number, SQL_C_DOUBLE, &value, sizeof(value), &indicator))) {
        throw ErrorOf(SQL_HANDLE_STMT, stmt, secret, "Reading result column " + std::to_string(number));
      }
      if (indicator == SQL_NULL_DATA) return Variant::Null();
      return Variant(value);
    }
    case ValueKind::kDateTime:
      if (forms == BindForms::kSqlServer) {
        SQL_TIMESTAMP_STRUCT stamp{};
        SQLLEN indicator = 0;
        if (!Ok(SQLGetData(stmt, number, SQL_C_TYPE_TIMESTAMP, &stamp, sizeof(stamp), &indicator))) {
          throw ErrorOf(SQL_HANDLE_STMT, stmt, secret, "Reading result column " + std::to_string(number));
        }
        if (indicator == SQL_NULL_DATA) return Variant::Null();
        const DateTime whole = DateTime::FromParts(stamp.year, stamp.month, stamp.day, stamp.hour, stamp.minute,
                                                   stamp.second);
        // SQL Server's datetime keeps milliseconds (in steps of 1/300 s); the fraction is in ns.
        const double fraction = static_cast<double>(stamp.fraction / 1000000) / 86400000.0;
        // The fraction is cut to milliseconds and divided by the milliseconds of a day: 500000000
        // ns is 500 ms, or about 0.0000058 days. In a negative serial the time of day still counts
        // away from zero (-1.25 is 29 December 1899, 06:00), so the fraction has to be subtracted
        // there.
        return Variant(DateTime::FromSerial(whole.serial() + (whole.serial() < 0 ? -fraction : fraction)));
      }
      break;  // the embedded ledger's canonical text, read below
    default:
      break;
  }
  std::string text;
  const bool present = forms == BindForms::kEmbedded ? FetchNarrowText(stmt, number, text, secret)
                                                      : FetchText(stmt, number, text, secret);
  if (!present) return Variant::Null();
  switch (kind) {
    case ValueKind::kMoney: {
      // The embedded ledger holds money as an integer of ten-thousandths; a value with a point
      // or an exponent was written past the dialect layer in units. SQL Server sends decimal text.
      if (forms == BindForms::kEmbedded && !text.empty() &&
          text.find_first_of(".eE") == std::string::npos) {
        // Stored `125000` becomes 12.5, while `12.5` skips this branch and is parsed as units
        // below. The integer must fill the whole text to count.
        int64_t raw = 0;
        const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), raw);
        if (error == std::errc() && end == text.data() + text.size()) return Variant(Currency::FromRaw(raw));
      }
      // The exact parse goes first; the detour through a double is only for text it does not
      // accept.
      if (auto exact = Currency::TryParse(text)) return Variant(*exact);
      double real = 0;
      if (WholeReal(text, real)) return Variant(Currency::FromDouble(real));
      return Variant(text);
    }
    case ValueKind::kDecimal: {
      double real = 0;
      if (WholeReal(text, real)) return Variant(real);
      return Variant(text);
    }
    // Only the embedded form gets here, as SQL Server's dates returned above.
    case ValueKind::kDateTime: {
      // 'yyyy-mm-dd' or 'yyyy-mm-dd hh:mm:ss' as the embedded ledger stores it; other text as it is.
      if (text.size() == 10 || text.size() == 19) {
        if (auto parsed = DateTime::Parse(text)) return Variant(*parsed);
      }
      return Variant(text);
    }
    // Describe never chooses this kind, so it reaches a plan through the `adjust` hook. The type
    // follows from each value: `42` becomes a 32-bit integer, `3000000000` goes through FromInt64,
    // `1.5` becomes a double, and anything else stays text. Rows of one column may therefore
    // differ in type.
    case ValueKind::kGuess: {
      int64_t integer = 0;
      if (WholeInteger(text, integer)) {
        if (integer >= std::numeric_limits<int32_t>::min() && integer <= std::numeric_limits<int32_t>::max()) {
          return Variant(static_cast<int32_t>(integer));
        }
        return Variant::FromInt64(integer);
      }
      double real = 0;
      if (WholeReal(text, real)) return Variant(real);
      return Variant(text);
    }
    default:
      return Variant(text);
  }
}

// Sets the columns before the first fetch, so a query without rows still yields a set that
// describes them. When a fetch fails, the rows read so far remain in `set` while the error passes
// to the caller.
void FetchRows(SQLHSTMT stmt, const std::vector<ColumnPlan>& plans, BindForms forms, const std::string& secret,
               ResultSet& set) {
  for (const auto& plan : plans) set.columns.push_back(plan.column);
  set.rows.SetColumns(plans.size());
  for (;;) {
    const SQLRETURN rc = SQLFetch(stmt);
    if (rc == SQL_NO_DATA) break;
    if (!Ok(rc)) throw ErrorOf(SQL_HANDLE_STMT, stmt, secret);
    std::vector<Variant> row;
    row.reserve(plans.size());
    // Columns are read once each and in ascending order, which many ODBC drivers require of
    // SQLGetData.
    for (size_t index = 0; index < plans.size(); ++index) {
      row.push_back(FetchValue(stmt, static_cast<SQLUSMALLINT>(index + 1), plans[index].kind, forms, secret));
    }
    set.rows.AppendRow(row);
  }
}

}  // namespace

// Executes one text and appends what it returns to `result`: a result set for each answer with
// columns, a row count for the others. On an exception the statement handle is freed by its
// destructor, and `result` keeps what was gathered before.
void RunStatement(SQLHDBC dbc, const std::string& sql, const std::vector<Variant>& params, BindForms forms,
                  int timeout_seconds, const ColumnAdjuster* adjust, const std::string& secret,
                  BatchResult& result) {
  Handle stmt(SQL_HANDLE_STMT, dbc);
  // With 0 the attribute is left alone, so the driver's default applies.
  if (timeout_seconds > 0) {
    SQLSetStmtAttr(stmt.get(), SQL_ATTR_QUERY_TIMEOUT,
                   reinterpret_cast<SQLPOINTER>(static_cast<SQLULEN>(timeout_seconds)), 0);
  }
  // Declared at function level so that the buffers are still alive when the statement executes.
  Binder binder;
  binder.Bind(stmt.get(), params, forms, secret);
  SQLRETURN rc;
  if (forms == BindForms::kEmbedded) {
    // SQLExecDirect takes a pointer to non-const text, so it gets a copy.
    std::string narrow = sql;
    rc = SQLExecDirect(stmt.get(), reinterpret_cast<SQLCHAR*>(narrow.data()), static_cast<SQLINTEGER>(narrow.size()));
  } else {
    auto wide = Wide(sql);
    rc = SQLExecDirectW(stmt.get(), wide.data(), static_cast<SQLINTEGER>(wide.size()));
  }
  // The hook is applied to the first answer that has columns and to no later one; without a hook
  // it counts as done from the start.
  bool adjusted = adjust == nullptr;
  for (;;) {
    // Checks the execute call on the first turn and SQLMoreResults on later ones. An error in the
    // second statement of a batch shows up only there, after the first one's results were read.
    if (rc == SQL_ERROR || rc == SQL_INVALID_HANDLE) throw ErrorOf(SQL_HANDLE_STMT, stmt.get(), secret);
    SQLSMALLINT columns = 0;
    // After SQL_NO_DATA there is no result to ask about, so `columns` stays 0 and the count branch
    // takes over.
    if (rc != SQL_NO_DATA && !Ok(SQLNumResultCols(stmt.get(), &columns))) {
      throw ErrorOf(SQL_HANDLE_STMT, stmt.get(), secret);
    }
    if (columns > 0) {
      std::vector<ColumnPlan> plans;
      for (SQLSMALLINT number = 1; number <= columns; ++number) {
        plans.push_back(Describe(stmt.get(), static_cast<SQLUSMALLINT>(number), secret));
      }
      if (!adjusted) (*adjust)(plans);
      adjusted = true;
      FetchRows(stmt.get(), plans, forms, secret, result.result_sets.emplace_back());
    } else {
      SQLLEN count = -1;
      // A searched UPDATE or DELETE that met no row answers SQL_NO_DATA: its count is 0.
      if (Ok(SQLRowCount(stmt.get(), &count)) && count >= 0) result.rows_affected = count;
      else if (rc == SQL_NO_DATA) result.rows_affected = 0;
    }
    // Moves to the next answer of the batch. It must run until SQL_NO_DATA, or later results and
    // errors would go unseen.
    rc = SQLMoreResults(stmt.get());
    if (rc == SQL_NO_DATA) break;
  }
}

// Takes both clocks: the system clock tells when the statement started, the steady clock measures
// how long it took, unaffected by changes of the system time. The duration ends at this call, so
// it belongs right after the statement. `connection_id` and `skipped` keep their defaults.
TraceEntry TraceOf(std::string issued, std::string translated, std::chrono::system_clock::time_point started,
                   std::chrono::steady_clock::time_point start, std::string error, uint64_t session_id) {
  TraceEntry entry;
  entry.issued = std::move(issued);
  entry.translated = std::move(translated);
  entry.started = started;
  entry.elapsed = std::chrono::duration_cast<std::chrono::microseconds>(std::chrono::steady_clock::now() - start);
  entry.error = std::move(error);
  entry.session_id = session_id;
  return entry;
}

}  // namespace davuz::db::odbc
