// The JSON form of the ledger's values, shared by the command line and the HTTP service: what
// a method returns goes out through ToJson, what a caller sends comes in through FromJson.
#pragma once

#include <nlohmann/json.hpp>
#include <functional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "foundation/vocabulary.h"

namespace davuz::host {

/// Objects keep the order of their keys, as a Dictionary keeps its entries.
using Json = nlohmann::ordered_json;

// Out (values to JSON):
//   Empty                 -> null (Empty and Null both print null; nothing tells them apart)
//   Null                  -> null
//   Boolean               -> true / false
//   Byte, Integer, Long   -> integer number
//   Single, Double        -> number (NaN and infinities print null)
//   Currency              -> decimal text, every digit kept: "149.99", "-0.0001", "100"
//   Date                  -> "2024-01-05" at midnight, else "2024-01-05 10:30:00"
//   String                -> string
//   Dictionary            -> object, keys in insertion order with the case of their first insertion
//   Vector                -> array of objects
//   Recordset             -> {"fields": [{"name", "type" (ADO type code), "size"}], "rows": [[...]]}
//                            rows are arrays because a recordset may repeat a column name
//   any other object      -> {"object": TypeName}

/// One value as JSON (see the table above).
Json ToJson(const Variant& value);
Json ToJson(const Dictionary& dictionary);
Json ToJson(const Vector& vector);
Json ToJson(const Recordset& recordset);
/// {"error": {"number": "0x800440B2", "source": ..., "description": ...}}.
Json ErrorToJson(const ComError& error);

// In (JSON to values):
//   null                  -> Null
//   true / false          -> Boolean
//   number with a fraction or an exponent -> Double
//   integral number       -> Long, or Double when it lies outside 32 bits
//   string                -> String, unchanged: money given as text keeps every digit, and dates
//                            stay text until the component converts them as the platform would
//   object                -> Dictionary (key order kept)
//   array of objects      -> Vector (an empty array is an empty Vector)
// Anything else (an array holding a non-object) raises UsageError naming `where`.

/// A JSON value as a Variant (see the table above); `where` names the value in messages.
Variant FromJson(const Json& json, const std::string& where = "value");
/// A JSON object as a Dictionary; anything else raises UsageError.
foundation::DictionaryPtr DictionaryFromJson(const Json& json, const std::string& where = "value");
/// A JSON array of objects as a Vector; anything else raises UsageError.
foundation::VectorPtr VectorFromJson(const Json& json, const std::string& where = "value");
/// The recordset form above back to an open client-side Recordset; every cell is converted to
/// its field's type (money and dates from text). A malformed form raises UsageError.
foundation::RecordsetPtr RecordsetFromJson(const Json& json, const std::string& where = "value");

/// JSON text for people: indented by two, with every object or array that holds only plain
/// values on one line (a field, a row). Text that is no valid UTF-8 is replaced, not refused.
std::string DumpReadable(const Json& json);

/// Receives the readable text piece by piece, in order.
using TextSink = std::function<void(std::string_view)>;

/// The by-reference arguments of a call as it left them, in the order of its parameters.
using NamedValues = std::vector<std::pair<std::string, Variant>>;

/// Writes DumpReadable of {"result": result, "byref": {name: value}} to `sink`, byte for byte,
/// without building the JSON of a recordset: its rows go out one at a time as they are walked.
void WriteReadableAnswer(const Variant& result, const NamedValues& byref, const TextSink& sink);

/// How deep objects and arrays may nest in what a caller sends (the component's arguments need
/// a handful of levels); deeper text or values raise UsageError instead of exhausting the stack.
inline constexpr size_t kMaxJsonDepth = 64;

/// Parses JSON text; text that does not parse, a number beyond a double and nesting deeper than
/// kMaxJsonDepth raise UsageError with the parser's position or the limit.
Json ParseJson(const std::string& text, const std::string& where = "JSON");

}  // namespace davuz::host
