// The JSON form of the ledger's values: Variant, Dictionary, Vector, Recordset and ComError to
// JSON and back, with money and dates as text so that no amount passes through a double.
#include "host/json_mapping.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <limits>
#include <string>

#include "foundation/ado_types.h"
#include "host/usage_error.h"

namespace davuz::host {

namespace {

// Tries the three container types in turn. Any other object is shown by its type name only, and
// that form does not turn back into the object: read again, it is a Dictionary with the key
// "object".
Json ObjectToJson(const foundation::ObjectPtr& object) {
  if (!object) return nullptr;
  if (auto dictionary = std::dynamic_pointer_cast<Dictionary>(object)) return ToJson(*dictionary);
  if (auto vector = std::dynamic_pointer_cast<Vector>(object)) return ToJson(*vector);
  if (auto recordset = std::dynamic_pointer_cast<Recordset>(object)) return ToJson(*recordset);
  Json json = Json::object();
  json["object"] = object->TypeName();
  return json;
}

// JSON has no form for infinity or NaN, so both become null.
Json DoubleToJson(double value) {
  if (!std::isfinite(value)) return nullptr;
  return value;
}

// The variant kind a recordset field of ADO type `ado_type` holds; Empty for "keep as given".
// Exact numbers arrive from JSON as doubles, and a signed tiny integer does not fit a Byte.
foundation::VarType KindOfAdoType(int ado_type) {
  if (ado_type == foundation::ado::kDecimal || ado_type == foundation::ado::kNumeric)
    return foundation::VarType::Double;
  if (ado_type == foundation::ado::kTinyInt) return foundation::VarType::Integer;
  return foundation::ado::ValueKindOf(ado_type).value_or(
      foundation::VarType::Empty);  // kVariant, kBigInt: as JSON gives them
}

// The fields of a recordset as the answer describes them: name, ADO type and defined size.
Json FieldsToJson(const Recordset& recordset) {
  Json fields = Json::array();
  for (const auto& field : recordset.Fields()) {
    Json entry = Json::object();
    // RecordsetFromJson reads these same three keys, so the description of a printed recordset can
    // be passed back as input.
    entry["name"] = field.name;
    entry["type"] = field.type;
    entry["size"] = field.defined_size;
    fields.push_back(std::move(entry));
  }
  return fields;
}

// Error messages quote the offending value through this, so a large object adds at most 40 bytes
// to the message.
std::string Shorten(const Json& json) {
  std::string text = json.dump();
  if (text.size() > 40) text = text.substr(0, 37) + "...";
  return text;
}

}  // namespace

// Some kinds do not survive the way back through FromJson: Empty and Null both become null and
// return as Null, and Currency and Date become text and return as String. In a recordset the
// field's ADO type can restore the kind.
Json ToJson(const Variant& value) {
  switch (value.type()) {
    case foundation::VarType::Empty:
    case foundation::VarType::Null: return nullptr;
    case foundation::VarType::Boolean: return value.get<bool>();
    case foundation::VarType::Byte: return value.get<uint8_t>();
    case foundation::VarType::Integer: return value.get<int16_t>();
    case foundation::VarType::Long: return value.get<int32_t>();
    // Widening a float shows its binary rounding: a Single of 0.1 prints as 0.10000000149011612.
    case foundation::VarType::Single: return DoubleToJson(static_cast<double>(value.get<float>()));
    case foundation::VarType::Double: return DoubleToJson(value.get<double>());
    case foundation::VarType::Currency: return value.get<Currency>().ToString();
    case foundation::VarType::Date: return value.get<DateTime>().ToString();
    case foundation::VarType::String: return value.get<std::string>();
    case foundation::VarType::Object: return ObjectToJson(value.object());
  }
  return nullptr;
}

Json ToJson(const Dictionary& dictionary) {
  Json json = Json::object();
  for (const auto& [key, item] : dictionary.Items()) json[key] = ToJson(item);
  return json;
}

Json ToJson(const Vector& vector) {
  Json json = Json::array();
  // An empty slot is written as null so that the items after it keep their positions.
  // VectorFromJson refuses such a null, since it accepts only objects.
  for (const auto& item : vector) json.push_back(item ? ToJson(*item) : Json(nullptr));
  return json;
}

// Cells are tied to fields by position and not by name, so fields that share a name each keep
// their value.
Json ToJson(const Recordset& recordset) {
  Json rows = Json::array();
  for (const auto& row : recordset.Rows()) {
    Json cells = Json::array();
    for (const auto& cell : row) cells.push_back(ToJson(cell));
    rows.push_back(std::move(cells));
  }
  Json json = Json::object();
  json["fields"] = FieldsToJson(recordset);
  json["rows"] = std::move(rows);
  return json;
}

// The whole error sits under the single key "error", which sets it apart from an answer with
// "result" and "byref".
Json ErrorToJson(const ComError& error) {
  Json inner = Json::object();
  inner["number"] = error.HexNumber();
  inner["source"] = error.source();
  inner["description"] = error.description();
  Json json = Json::object();
  json["error"] = std::move(inner);
  return json;
}

namespace {

[[noreturn]] void RaiseTooDeep(const std::string& where) {
  throw UsageError(where + " is nested deeper than " + std::to_string(kMaxJsonDepth) + " levels");
}

// Declared ahead because the three call one another: a value may be an object or array, and those
// hold values again.
Variant ValueFromJson(const Json& json, const std::string& where, size_t depth);
foundation::DictionaryPtr DictionaryAt(const Json& json, const std::string& where, size_t depth);
foundation::VectorPtr VectorAt(const Json& json, const std::string& where, size_t depth);

}  // namespace

// The public entry points start at depth 0. The text in where grows into a path on the way down,
// so an error deep inside names its exact place.
Variant FromJson(const Json& json, const std::string& where) { return ValueFromJson(json, where, 0); }

foundation::DictionaryPtr DictionaryFromJson(const Json& json, const std::string& where) {
  return DictionaryAt(json, where, 0);
}

foundation::VectorPtr VectorFromJson(const Json& json, const std::string& where) { return VectorAt(json, where, 0); }

namespace {

// `depth` counts the objects and arrays around `json`: a value built by other code than
// ParseJson is held to the same limit.
Variant ValueFromJson(const Json& json, const std::string& where, size_t depth) {
  switch (json.type()) {
    case Json::value_t::null:
      return Variant::Null();
    case Json::value_t::boolean:
      return Variant(json.get<bool>());
    case Json::value_t::number_integer: {
      const auto number = json.get<int64_t>();
      // Whole numbers take the Long kind as far as it reaches: 2147483647 stays a Long, 2147483648
      // becomes a Double.
      if (number >= std::numeric_limits<int32_t>::min() && number <= std::numeric_limits<int32_t>::max()) {
        return Variant(static_cast<int32_t>(number));
      }
      return Variant(static_cast<double>(number));
    }
    case Json::value_t::number_unsigned: {
      const auto number = json.get<uint64_t>();
      // The parser stores whole numbers without a minus sign as unsigned, so ordinary positive
      // numbers arrive here and only the upper bound needs a test.
      if (number <= static_cast<uint64_t>(std::numeric_limits<int32_t>::max())) {
        return Variant(static_cast<int32_t>(number));
      }
      return Variant(static_cast<double>(number));
    }
    case Json::value_t::number_float:
      return Variant(json.get<double>());
    case Json::value_t::string:
      return Variant(json.get<std::string>());
    case Json::value_t::object:
      return Variant(DictionaryAt(json, where, depth));
    case Json::value_t::array:
      return Variant(VectorAt(json, where, depth));
    default:
      break;
  }
  // Reached by the kinds JSON text cannot express, such as binary data in a value built by code.
  throw UsageError(where + ": a value of this kind cannot be passed (" + Shorten(json) + ")");
}

foundation::DictionaryPtr DictionaryAt(const Json& json, const std::string& where, size_t depth) {
  // The outermost container has depth 0, so kMaxJsonDepth nested containers pass and one more is
  // refused. The test comes before any descent, which bounds the recursion.
  if (depth >= kMaxJsonDepth) RaiseTooDeep(where);
  if (!json.is_object()) {
    throw UsageError(where + ": a JSON object (a Dictionary) is expected, got " + Shorten(json));
  }
  auto dictionary = Dictionary::Create();
  for (const auto& [key, item] : json.items()) {
    // JSON tells "Amt" from "amt" but the Dictionary does not. Without this lookup the second key
    // would meet the entry of the first and one of the two values would be lost.
    if (dictionary->Lookup(key)) {
      throw UsageError(where + ": the key \"" + key + "\" is given twice (keys ignore letter case)");
    }
    dictionary->Set(key, ValueFromJson(item, where + "." + key, depth + 1));
  }
  return dictionary;
}

foundation::VectorPtr VectorAt(const Json& json, const std::string& where, size_t depth) {
  if (depth >= kMaxJsonDepth) RaiseTooDeep(where);
  if (!json.is_array()) {
    throw UsageError(where + ": a JSON array of objects (a Vector) is expected, got " + Shorten(json));
  }
  auto vector = Vector::Create();
  size_t index = 0;
  for (const auto& item : json) {
    // Raised before use, so positions in messages count from 1: a bad second item is reported as
    // "[2]" after the name of the argument.
    ++index;
    const std::string item_where = where + "[" + std::to_string(index) + "]";
    // DictionaryAt would refuse the item too, but this message explains that the rule comes from
    // the Vector.
    if (!item.is_object()) {
      throw UsageError(item_where + ": a Vector holds only objects (Dictionaries), got " + Shorten(item));
    }
    vector->Add(DictionaryAt(item, item_where, depth + 1));
  }
  return vector;
}

}  // namespace

// Builds the fields first and notes for each the kind its cells must have, then converts the rows
// cell by cell. Anything malformed raises UsageError, so no half-filled recordset is returned.
foundation::RecordsetPtr RecordsetFromJson(const Json& json, const std::string& where) {
  if (!json.is_object() || !json.contains("fields") || !json["fields"].is_array()) {
    throw UsageError(where + ": a recordset {\"fields\": [...], \"rows\": [[...]]} is expected, got " + Shorten(json));
  }
  auto recordset = Recordset::Create();
  std::vector<foundation::VarType> kinds;
  for (const auto& field : json["fields"]) {
    if (!field.is_object() || !field.contains("name") || !field["name"].is_string()) {
      throw UsageError(where + ".fields: each field needs a \"name\", got " + Shorten(field));
    }
    foundation::FieldInfo info;
    info.name = field["name"].get<std::string>();
    // A field without a type counts as a variant, for which KindOfAdoType gives Empty, and its
    // cells keep the kind JSON gave them.
    info.type = foundation::ado::kVariant;
    if (field.contains("type")) {
      // The test is on how the number is stored, so 3 is accepted and 3.0 is refused.
      if (!field["type"].is_number_integer()) {
        throw UsageError(where + ".fields: \"type\" of " + info.name + " must be an ADO type code");
      }
      info.type = field["type"].get<int>();
    }
    if (field.contains("size")) {
      if (!field["size"].is_number_integer()) {
        throw UsageError(where + ".fields: \"size\" of " + info.name + " must be an integer");
      }
      info.defined_size = field["size"].get<int>();
    }
    // One kind is added per field in field order, so the index of a cell also finds its kind. The
    // type is read before info is moved into the recordset.
    kinds.push_back(KindOfAdoType(info.type));
    recordset->AppendField(std::move(info));
  }
  // A missing "rows" means the same as an empty array and gives a recordset with fields and no
  // rows.
  const Json rows = json.contains("rows") ? json["rows"] : Json::array();
  if (!rows.is_array()) throw UsageError(where + ".rows: an array of rows is expected");
  size_t row_idx = 0;
  for (const auto& row : rows) {
    ++row_idx;
    const std::string row_where = where + ".rows[" + std::to_string(row_idx) + "]";
    // A short row is refused and not padded; the cell loop below indexes the row by the number of
    // fields and depends on this.
    if (!row.is_array() || row.size() != kinds.size()) {
      throw UsageError(row_where + ": a row is an array with one value per field (" + std::to_string(kinds.size()) +
                       ")");
    }
    std::vector<Variant> values;
    values.reserve(kinds.size());
    for (size_t col_idx = 0; col_idx < kinds.size(); ++col_idx) {
      const std::string cell_where = row_where + "[" + std::to_string(col_idx + 1) + "]";
      // FromJson would accept an object or array and make a Dictionary or Vector of it, so a
      // nested cell has to be stopped before that call.
      if (row[col_idx].is_structured()) throw UsageError(cell_where + ": a cell holds a plain value");
      Variant value = FromJson(row[col_idx], cell_where);
      // Null is allowed in a field of any type and stays Null; a kind of Empty means that nothing
      // is converted.
      if (!value.IsNull() && kinds[col_idx] != foundation::VarType::Empty) {
        try {
          // This is where the ADO type undoes the text form: when the field's kind is Currency, an
          // amount given as a string becomes a Currency again.
          value = value.ChangeType(kinds[col_idx]);
        } catch (const ComError& error) {
          throw UsageError(cell_where + ": " + Shorten(row[col_idx]) + " is no " +
                           std::string(foundation::VarTypeName(kinds[col_idx])) + " (" + error.description() + ")");
        }
      }
      values.push_back(std::move(value));
    }
    recordset->AddRow(std::move(values));
  }
  // Leaves the cursor at the start, so that a method reading the argument begins with the first
  // row.
  recordset->MoveFirst();
  return recordset;
}

namespace {

// Writes compact text with non-ASCII characters left as they are. Bytes that are not valid UTF-8
// are replaced; the default handler would throw in the middle of printing.
std::string DumpPlain(const Json& json) { return json.dump(-1, ' ', false, Json::error_handler_t::replace); }

// Looks one level down only. An empty object or array counts as plain because it prints as two
// characters.
bool HoldsOnlyPlainValues(const Json& json) {
  for (const auto& item : json) {
    if (item.is_structured() && !item.empty()) return false;
  }
  return true;
}

// Picks the layout per container: {"a": 1, "b": []} stays on one line, while {"a": [1]} is broken
// over lines because it holds a filled array. The first line gets no indentation, since the caller
// has already written what stands before it; indent applies to the lines after it.
void DumpReadableTo(const Json& json, int indent, std::string& out) {
  if (!json.is_structured() || json.empty() || HoldsOnlyPlainValues(json)) {
    // One line: a plain value, or a container of plain values, spaced like the indented form.
    if (!json.is_structured() || json.empty()) {
      out += DumpPlain(json);
      return;
    }
    const bool is_object = json.is_object();
    out += is_object ? "{" : "[";
    bool first = true;
    for (auto it = json.begin(); it != json.end(); ++it) {
      if (!first) out += ", ";
      first = false;
      // Keys go through the same dump as values, so quotes and control characters in them are
      // escaped.
      if (is_object) out += DumpPlain(Json(it.key())) + ": ";
      out += DumpPlain(it.value());
    }
    out += is_object ? "}" : "]";
    return;
  }
  const bool is_object = json.is_object();
  const std::string inner(static_cast<size_t>(indent + 2), ' ');
  out += is_object ? "{\n" : "[\n";
  bool first = true;
  for (auto it = json.begin(); it != json.end(); ++it) {
    if (!first) out += ",\n";
    first = false;
    out += inner;
    if (is_object) out += DumpPlain(Json(it.key())) + ": ";
    DumpReadableTo(it.value(), indent + 2, out);
  }
  out += "\n" + std::string(static_cast<size_t>(indent), ' ') + (is_object ? "}" : "]");
}

// A recordset with fields prints on many lines; its rows are not gathered into one tree.
const Recordset* StreamedRecordset(const Variant& value) {
  // The pointer is borrowed from value and must not outlive it. A recordset without fields gives
  // null and is printed through ToJson like other values.
  if (value.type() != foundation::VarType::Object) return nullptr;
  const auto* recordset = dynamic_cast<const Recordset*>(value.object().get());
  if (recordset == nullptr || recordset->Fields().empty()) return nullptr;
  return recordset;
}

// Whether `value` prints as a plain value within its container (see HoldsOnlyPlainValues).
bool IsPlainValue(const Variant& value) {
  if (value.type() != foundation::VarType::Object) return true;
  // Asked before ToJson, so that a large recordset is not turned into a JSON tree merely to learn
  // that it is not plain.
  if (StreamedRecordset(value) != nullptr) return false;
  const Json json = ToJson(value);
  return !json.is_structured() || json.empty();
}

std::string Indent(int indent) { return std::string(static_cast<size_t>(indent), ' '); }

// Produces the text DumpReadableTo would give for the same recordset but hands it to the sink row
// by row, so only one row's text is held at a time. A change to the layout in one of the two has
// to be made in the other.
void WriteRecordset(const Recordset& recordset, int indent, const TextSink& sink) {
  const Json fields = FieldsToJson(recordset);
  std::string text = "{\n" + Indent(indent + 2) + "\"fields\": ";
  DumpReadableTo(fields, indent + 2, text);
  text += ",\n" + Indent(indent + 2) + "\"rows\": ";
  // An empty array prints as "[]" in the general layout, so it must not be opened over several
  // lines here.
  if (recordset.Rows().empty()) {
    sink(text + "[]\n" + Indent(indent) + "}");
    return;
  }
  text += "[\n";
  const std::string row_indent = Indent(indent + 4);
  bool first = true;
  for (const auto& row : recordset.Rows()) {
    if (!first) text += ",\n";
    first = false;
    text += row_indent;
    Json cells = Json::array();
    for (const auto& cell : row) cells.push_back(ToJson(cell));
    DumpReadableTo(cells, indent + 4, text);
    // The first call carries the heading with the fields together with the first row. After the
    // clear each further call carries a comma, a line break and one row.
    sink(text);
    text.clear();
  }
  sink("\n" + Indent(indent + 2) + "]\n" + Indent(indent) + "}");
}

void WriteValue(const Variant& value, int indent, const TextSink& sink) {
  if (const Recordset* recordset = StreamedRecordset(value)) {
    WriteRecordset(*recordset, indent, sink);
    return;
  }
  std::string text;
  DumpReadableTo(ToJson(value), indent, text);
  sink(text);
}

std::string KeyText(const std::string& key) { return DumpPlain(Json(key)) + ": "; }

// Applies the one-line rule of DumpReadableTo to the named values: if all are plain they share a
// line, otherwise each gets its own.
void WriteByref(const NamedValues& byref, int indent, const TextSink& sink) {
  if (byref.empty()) {
    sink("{}");
    return;
  }
  const bool one_line = std::all_of(byref.begin(), byref.end(), [](const auto& item) { return IsPlainValue(item.second); });
  if (one_line) {
    std::string text = "{";
    bool first = true;
    for (const auto& [name, value] : byref) {
      if (!first) text += ", ";
      first = false;
      // The value is known to be plain here, so the compact dump already equals the readable one.
      text += KeyText(name) + DumpPlain(ToJson(value));
    }
    sink(text + "}");
    return;
  }
  sink("{\n");
  bool first = true;
  for (const auto& [name, value] : byref) {
    // The separator goes before each item except the first, so no comma is left after the last
    // one.
    sink((first ? "" : ",\n") + Indent(indent + 2) + KeyText(name));
    first = false;
    WriteValue(value, indent + 2, sink);
  }
  sink("\n" + Indent(indent) + "}");
}

}  // namespace

std::string DumpReadable(const Json& json) {
  std::string out;
  DumpReadableTo(json, 0, out);
  return out;
}

void WriteReadableAnswer(const Variant& result, const NamedValues& byref, const TextSink& sink) {
  // The outer object fits on one line only if both members are plain, and byref is plain only when
  // empty. A result of 5 prints as {"result": 5, "byref": {}}.
  if (IsPlainValue(result) && byref.empty()) {
    sink("{\"result\": " + DumpPlain(ToJson(result)) + ", \"byref\": {}}");
    return;
  }
  sink("{\n  \"result\": ");
  // The indent of 2 is that of the key just written, so the closing bracket of a long value lines
  // up under it.
  WriteValue(result, 2, sink);
  sink(",\n  \"byref\": ");
  WriteByref(byref, 2, sink);
  sink("\n}");
}

// Refuses excessive nesting while still parsing, before a deep tree exists. The UsageError raised
// in the callback is neither of the types caught below and reaches the caller unchanged.
Json ParseJson(const std::string& text, const std::string& where) {
  // The parser itself keeps no stack of its own, but every other walk over the value does.
  const Json::parser_callback_t limit_depth = [&where](int depth, Json::parse_event_t event, Json&) {
    // The parser reports depth 0 for the outermost container, the same count DictionaryAt and
    // VectorAt use, so text that passes here does not fail there for its depth.
    if ((event == Json::parse_event_t::object_start || event == Json::parse_event_t::array_start) &&
        depth >= static_cast<int>(kMaxJsonDepth)) {
      RaiseTooDeep(where);
    }
    // True keeps the parsed element; false would silently drop it from the result.
    return true;
  };
  try {
    return Json::parse(text, limit_depth);
  } catch (const Json::out_of_range& error) {
    // A number beyond a double ("1e400").
    std::string message = error.what();
    // Cuts the library's bracketed exception tag from the front of the message. If the phrase is
    // not found, the message is kept whole.
    const auto colon = message.find("number overflow");
    if (colon != std::string::npos) message = message.substr(colon);
    throw UsageError(where + " does not parse: " + message);
  } catch (const Json::parse_error& error) {
    // The parser's message names the position: "parse error at line 1, column 9: ...".
    std::string message = error.what();
    const auto colon = message.find("parse error");
    if (colon != std::string::npos) message = message.substr(colon);
    throw UsageError(where + " does not parse: " + message);
  }
}

}  // namespace davuz::host
