// The aligned text table of the sql and demo commands: column widths measured in terminal
// columns, so that names in Chinese line up with the rest.
#include "apps/davuz/table_printer.h"

#include <algorithm>
#include <cstdint>
#include <ostream>
#include <vector>

namespace davuz::cli {

namespace {

// Both ends of each range are included. U+4E2D, for example, lies between 0x2E80 and 0xA4CF and
// takes two columns, while a Latin or Cyrillic letter matches no range and takes one.
bool IsWide(uint32_t code_point) {
  return (code_point >= 0x1100 && code_point <= 0x115F) || (code_point >= 0x2E80 && code_point <= 0xA4CF) ||
         (code_point >= 0xAC00 && code_point <= 0xD7A3) || (code_point >= 0xF900 && code_point <= 0xFAFF) ||
         (code_point >= 0xFE30 && code_point <= 0xFE4F) || (code_point >= 0xFF00 && code_point <= 0xFF60) ||
         (code_point >= 0xFFE0 && code_point <= 0xFFE6) || (code_point >= 0x20000 && code_point <= 0x3FFFD);
}

// The variant's type decides, not the text in the cell: digits stored as a string stay
// left-aligned, and so do dates and the word NULL.
bool IsRightAligned(const Variant& value) {
  switch (value.type()) {
    case foundation::VarType::Byte:
    case foundation::VarType::Integer:
    case foundation::VarType::Long:
    case foundation::VarType::Single:
    case foundation::VarType::Double:
    case foundation::VarType::Currency:
    case foundation::VarType::Boolean: return true;
    default:
      return false;
  }
}

void Pad(std::ostream& out, size_t count) {
  for (size_t idx = 0; idx < count; ++idx) out << ' ';
}

}  // namespace

std::string CellText(const Variant& value) {
  switch (value.type()) {
    // Empty gives a blank cell and Null gives the word, so the two can be told apart in the
    // output.
    case foundation::VarType::Empty: return "";
    case foundation::VarType::Null: return "NULL";
    case foundation::VarType::Boolean: return value.get<bool>() ? "1" : "0";
    case foundation::VarType::Currency: {
      // Money as a ledger shows it: at least the two decimals of the currency's cents.
      std::string text = value.get<Currency>().ToString();
      // The distance from the point to the end counts the point itself. "5050.5" has distance 2,
      // one decimal, and gains a zero; "5050" has no point and becomes "5050.00"; "0.0001" has
      // distance 5 and stays as it is.
      const auto point = text.find('.');
      if (point == std::string::npos) return text + ".00";
      if (text.size() - point == 2) text += '0';
      return text;
    }
    case foundation::VarType::Date: return value.get<DateTime>().ToString();
    // The pointer is tested before TypeName is called on it; a variant that holds no object reads
    // like a database null.
    case foundation::VarType::Object: return value.object() ? "<" + value.object()->TypeName() + ">" : "NULL";
    default:
      break;
  }
  std::string text = value.ToString();
  // A cell is one line: line breaks inside a text would break the table.
  std::replace(text.begin(), text.end(), '\n', ' ');
  // Each character is replaced by one space, so a CR LF pair leaves two spaces and the length in
  // bytes does not change.
  std::replace(text.begin(), text.end(), '\r', ' ');
  std::replace(text.begin(), text.end(), '\t', ' ');
  return text;
}

size_t DisplayWidth(const std::string& text) {
  size_t width = 0;
  for (size_t idx = 0; idx < text.size();) {
    const auto lead = static_cast<unsigned char>(text[idx]);
    uint32_t code_point = lead;
    size_t length = 1;
    // Each test is only a lower bound, so the longest sequence must be tested first. The mask
    // strips the length bits from the lead byte and keeps its payload.
    if (lead >= 0xF0) {
      length = 4;
      code_point = lead & 0x07U;
    } else if (lead >= 0xE0) {
      length = 3;
      code_point = lead & 0x0FU;
    } else if (lead >= 0xC0) {
      length = 2;
      code_point = lead & 0x1FU;
    }
    // Each following byte adds six bits: E4 B8 AD gives 0x4, then 0x138, then 0x4E2D. The second
    // condition keeps a sequence cut off at the end of the text from reading past it.
    for (size_t more = 1; more < length && idx + more < text.size(); ++more) {
      code_point = (code_point << 6) | (static_cast<unsigned char>(text[idx + more]) & 0x3FU);
    }
    width += IsWide(code_point) ? 2 : 1;
    // For a cut-off sequence this can step beyond the size, which the loop condition takes as the
    // end.
    idx += length;
  }
  return width;
}

// Works in two passes, because a column's width is known only after its last cell has been turned
// into text.
void PrintTable(std::ostream& out, const Recordset& recordset) {
  const auto& fields = recordset.Fields();
  const auto& rows = recordset.Rows();
  std::vector<size_t> widths;
  widths.reserve(fields.size());
  for (const auto& field : fields) widths.push_back(DisplayWidth(field.name));
  std::vector<std::vector<std::string>> texts;
  texts.reserve(rows.size());
  for (const auto& row : rows) {
    auto& line = texts.emplace_back();
    // Cells beyond the last field are dropped, and a row shorter than the header simply yields a
    // shorter line.
    for (size_t col_idx = 0; col_idx < row.size() && col_idx < widths.size(); ++col_idx) {
      line.push_back(CellText(row[col_idx]));
      // A width starts at the header's and only grows, so the unsigned subtractions that compute
      // the padding below cannot wrap around.
      widths[col_idx] = std::max(widths[col_idx], DisplayWidth(line.back()));
    }
  }
  for (size_t col_idx = 0; col_idx < fields.size(); ++col_idx) {
    if (col_idx > 0) out << " | ";
    out << fields[col_idx].name;
    // The last column is not padded, which keeps trailing blanks out of the output.
    if (col_idx + 1 < fields.size()) Pad(out, widths[col_idx] - DisplayWidth(fields[col_idx].name));
  }
  out << "\n";
  for (size_t col_idx = 0; col_idx < fields.size(); ++col_idx) {
    if (col_idx > 0) out << "-+-";
    out << std::string(widths[col_idx], '-');
  }
  out << "\n";
  for (size_t row_idx = 0; row_idx < texts.size(); ++row_idx) {
    const auto& line = texts[row_idx];
    for (size_t col_idx = 0; col_idx < line.size(); ++col_idx) {
      if (col_idx > 0) out << " | ";
      const size_t gap = widths[col_idx] - DisplayWidth(line[col_idx]);
      // The original value is needed for its type. The indexes agree because the texts were built
      // from the rows in the same order, one text per cell.
      if (IsRightAligned(rows[row_idx][col_idx])) {
        Pad(out, gap);
        out << line[col_idx];
      } else {
        out << line[col_idx];
        if (col_idx + 1 < line.size()) Pad(out, gap);
      }
    }
    out << "\n";
  }
  out << "(" << rows.size() << (rows.size() == 1 ? " row)" : " rows)") << "\n";
}

}  // namespace davuz::cli
