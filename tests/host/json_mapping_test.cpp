// Tests of the JSON form of the ledger's values: each kind out, each JSON kind in, money that
// keeps every digit, recordsets with repeated column names, and the errors of bad shapes.
#include "host/json_mapping.h"

#include <gtest/gtest.h>

#include <limits>

#include "foundation/ado_types.h"
#include "foundation/error_numbers.h"
#include "host/usage_error.h"

namespace davuz::host {
namespace {

TEST(JsonMappingOut, EachKindOfValue) {
  struct Case {
    const char* label;
    Variant value;
    const char* json;
  };
  // Currency counts in ten-thousandths, so raw 1499900 is 149.99 and raw -1 is -0.0001. It is
  // written as quoted text because a double cannot hold the 19 digits of the maximum. NaN has no
  // JSON number and becomes null, and a date at midnight drops its time.
  const Case cases[] = {
      {"Empty", Variant(), "null"},
      {"Null", Variant::Null(), "null"},
      {"Boolean", Variant(true), "true"},
      {"Byte", Variant(static_cast<uint8_t>(200)), "200"},
      {"Integer", Variant(static_cast<int16_t>(-7)), "-7"},
      {"Long", Variant(static_cast<int32_t>(2147483647)), "2147483647"},
      {"Double", Variant(0.5), "0.5"},
      {"Double NaN", Variant(std::numeric_limits<double>::quiet_NaN()), "null"},
      {"Currency", Variant(Currency::FromRaw(1499900)), "\"149.99\""},
      {"Currency small negative", Variant(Currency::FromRaw(-1)), "\"-0.0001\""},
      {"Currency at its maximum", Variant(Currency::FromRaw(std::numeric_limits<int64_t>::max())),
       "\"922337203685477.5807\""},
      {"Date at midnight", Variant(DateTime::FromParts(2024, 1, 5)), "\"2024-01-05\""},
      {"Date with a time", Variant(DateTime::FromParts(2024, 1, 5, 10, 30, 0)), "\"2024-01-05 10:30:00\""},
      {"String", Variant("应收款冲应付款"), "\"应收款冲应付款\""},
  };
  for (const auto& c : cases) {
    // Comparing the dumped text, not the parsed value, tells a quoted amount from a bare number.
    EXPECT_EQ(ToJson(c.value).dump(), c.json) << c.label;
  }
}

TEST(JsonMappingOut, DictionaryKeepsOrderAndCaseAndNests) {
  auto row = Dictionary::Create();
  row->Set("FContactID", Variant(static_cast<int32_t>(12)));
  row->Set("FCheckAmount", Variant(Currency::Parse("100.25")));
  row->Set("fcheckamount", Variant(Currency::Parse("99")));  // the same key: replaced in place
  row->Set("FCheckDate", Variant(DateTime::FromParts(2024, 3, 1)));
  // The nested Vector holds one Dictionary without keys. It must come out as [{}], so an empty row
  // still counts as a row.
  auto inner = Vector::Create();
  inner->Add(Dictionary::Create());
  row->Set("vctDetail", Variant(inner));
  // The second Set of the amount changed the value to "99", but the key keeps its first spelling,
  // FCheckAmount, and its second place in the object.
  EXPECT_EQ(ToJson(*row).dump(), R"({"FContactID":12,"FCheckAmount":"99","FCheckDate":"2024-03-01","vctDetail":[{}]})");
}

TEST(JsonMappingOut, RecordsetRowsAreArraysSoNamesMayRepeat) {
  auto recordset = Recordset::Create();
  recordset->AppendField("FBillID", foundation::ado::kInteger);
  recordset->AppendField("FAmount", foundation::ado::kCurrency);
  // The same name as the first column, as a join of two tables can give. With rows written as
  // objects one of the two values would be lost; as arrays, both 1 and 7 survive.
  recordset->AppendField("FBillID", foundation::ado::kInteger);
  recordset->AppendField("FDate", foundation::ado::kDBTimeStamp);
  recordset->AppendField("FNote", foundation::ado::kVarChar, 80);
  // Cells are matched to fields by position only, so their order here must follow the AppendField
  // calls above. The last cell is Null and comes out as null while its field keeps type and size.
  recordset->AddRow({Variant(static_cast<int32_t>(1)), Variant(Currency::Parse("0.3")),
                     Variant(static_cast<int32_t>(7)), Variant(DateTime::FromParts(2024, 1, 31)), Variant::Null()});
  EXPECT_EQ(ToJson(Variant(recordset)).dump(),
            R"({"fields":[{"name":"FBillID","type":3,"size":0},{"name":"FAmount","type":6,"size":0},)"
            R"({"name":"FBillID","type":3,"size":0},{"name":"FDate","type":135,"size":0},)"
            R"({"name":"FNote","type":200,"size":80}],"rows":[[1,"0.3",7,"2024-01-31",null]]})");
}

TEST(JsonMappingOut, ErrorCarriesTheHexNumber) {
  const ComError error(foundation::err::kAmountExceeds, "Davuzevoro.SaveCheckinfo", "非法核销数据");
  // The number is written as eight hexadecimal digits in text form, which avoids the question of
  // whether the 32-bit value is signed.
  EXPECT_EQ(ErrorToJson(error).dump(),
            R"({"error":{"number":"0x800440B2","source":"Davuzevoro.SaveCheckinfo","description":"非法核销数据"}})");
}

TEST(JsonMappingIn, EachKindOfJson) {
  struct Case {
    const char* json;
    foundation::VarType type;
    const char* text;  // the value's text
  };
  // Whole numbers that fit 32 bits become Long. From 2147483648 on they become Double, and so does
  // 18446744073709551615, which must not wrap round to -1 as a signed 64-bit number would. Quoted
  // values stay String, without a guess at money or dates.
  const Case cases[] = {
      {"null", foundation::VarType::Null, nullptr},
      {"true", foundation::VarType::Boolean, nullptr},
      {"12", foundation::VarType::Long, "12"},
      {"-2147483648", foundation::VarType::Long, "-2147483648"},
      {"2147483648", foundation::VarType::Double, nullptr},  // beyond 32 bits
      {"-3000000000", foundation::VarType::Double, nullptr},
      {"18446744073709551615", foundation::VarType::Double, nullptr},
      {"1.5", foundation::VarType::Double, nullptr},
      {"1.0", foundation::VarType::Double, nullptr},  // a fraction written is a fraction
      {"1e2", foundation::VarType::Double, nullptr},
      {"\"149.9999\"", foundation::VarType::String, "149.9999"},  // money as text stays text
      {"\"2024-01-05\"", foundation::VarType::String, "2024-01-05"},
  };
  for (const auto& c : cases) {
    const Variant value = FromJson(Json::parse(c.json));
    EXPECT_EQ(value.type(), c.type) << c.json;
    // Text is compared only where the case gives it; for the other cases the type alone is the
    // point.
    if (c.text != nullptr) {
      EXPECT_EQ(value.ToString(), c.text) << c.json;
    }
  }
}

TEST(JsonMappingIn, MoneyAsTextKeepsEveryDigitThroughTheConversion) {
  // 0.1 + 0.2 as doubles is not 0.3; as text converted by the platform it is exactly.
  const Variant a = FromJson(Json::parse("\"922337203685477.5807\""));
  // The largest Currency, 922337203685477.5807, uses all 64 bits of the raw value, so a detour
  // through a double would already change its last digits.
  EXPECT_EQ(a.ToCurrency().raw(), std::numeric_limits<int64_t>::max());
  const Variant b = FromJson(Json::parse("\"0.1\""));
  const Variant c = FromJson(Json::parse("\"0.2\""));
  // 0.1 is raw 1000 and 0.2 is raw 2000, so the sum is exactly 3000 ten-thousandths.
  EXPECT_EQ((b.ToCurrency() + c.ToCurrency()).raw(), 3000);
}

TEST(JsonMappingIn, ObjectsAndArraysOfObjects) {
  const Json json = Json::parse(R"({"vctBill":[{"FContactID":3,"FCheckAmount":"10"},{}],"bArp":false,"z":1})");
  const Variant value = FromJson(json);
  auto dictionary = value.As<Dictionary>();
  // Stops the test here, since the lines below go through the pointer and it is null if the value
  // is no Dictionary.
  ASSERT_TRUE(dictionary);
  ASSERT_EQ(dictionary->Count(), 3U);
  // Keys keep the order of the JSON text. Sorted by name, bArp would have come first.
  EXPECT_EQ(dictionary->Items()[0].first, "vctBill");
  EXPECT_EQ(dictionary->Items()[2].first, "z");
  auto vector = dictionary->Value("VCTBILL").As<Vector>();  // keys ignore letter case
  ASSERT_TRUE(vector);
  // Positions start at 1, so the upper bound equals the number of rows: two here, because the
  // empty object keeps its place as an empty Dictionary.
  ASSERT_EQ(vector->UBound(), 2);
  EXPECT_EQ(vector->Item(1)->Value("fcontactid").ToLong(), 3);
  EXPECT_EQ(vector->Item(2)->Count(), 0U);
  // Round trip: what comes in goes out the same.
  EXPECT_EQ(ToJson(value), json);
  // An empty array is an empty Vector.
  EXPECT_EQ(FromJson(Json::parse("[]")).As<Vector>()->UBound(), 0);
}

TEST(JsonMappingIn, BadShapesAreUsageErrorsNamingThePlace) {
  struct Case {
    const char* json;
    const char* message_part;
  };
  // The path in the message starts at the name given by the caller, joins keys with dots and
  // counts array positions from 1. In the second case the first element of b is an array where an
  // object is needed, hence args.a.b[1]. FID and fid are two keys in JSON but one in a Dictionary.
  const Case cases[] = {
      {R"({"vctBill":[1,2]})", "args.vctBill[1]"},
      {R"({"a":{"b":[[]]}})", "args.a.b[1]"},
      {R"({"FID":1,"fid":2})", "given twice"},
  };
  for (const auto& c : cases) {
    try {
      FromJson(Json::parse(c.json), "args");
      ADD_FAILURE() << c.json << " was accepted";
    } catch (const UsageError& error) {
      EXPECT_NE(std::string(error.what()).find(c.message_part), std::string::npos) << error.what();
    }
  }
  // The two functions that expect a certain shape refuse the other one, even when it is empty.
  EXPECT_THROW(DictionaryFromJson(Json::parse("[]")), UsageError);
  EXPECT_THROW(VectorFromJson(Json::parse("{}")), UsageError);
}

TEST(JsonMappingIn, RecordsetCellsTakeTheirFieldTypes) {
  // The size of a field may be left out, as in the first three. The second row is null in every
  // cell but the first, to show that null is allowed whatever the field's type.
  const Json json = Json::parse(R"({"fields":[{"name":"FContactID","type":3},{"name":"FCheckAmountFor","type":6},)"
                                R"({"name":"FDate","type":135},{"name":"FNote","type":200,"size":20}],)"
                                R"("rows":[[5,"123456789.1234","2024-02-29","x"],[6,null,null,null]]})");
  const foundation::RecordsetPtr recordset = RecordsetFromJson(json);
  ASSERT_EQ(recordset->RecordCount(), 2);
  EXPECT_EQ(recordset->Fields()[3].defined_size, 20);
  const auto& first = recordset->Rows()[0];
  // The field decides the type of the cell, unlike in FromJson: the quoted amount becomes a
  // Currency and the quoted date a Date, because their fields are declared with types 6 and 135.
  EXPECT_EQ(first[0].type(), foundation::VarType::Long);
  EXPECT_EQ(first[1].type(), foundation::VarType::Currency);
  // 123456789.1234 times 10000, with no digit lost on the way from text.
  EXPECT_EQ(first[1].get<Currency>().raw(), 1234567891234LL);
  EXPECT_EQ(first[2].type(), foundation::VarType::Date);
  EXPECT_EQ(first[2].get<DateTime>(), DateTime::FromParts(2024, 2, 29));
  EXPECT_TRUE(recordset->Rows()[1][1].IsNull());
  // And back to the same JSON, money and dates as text.
  EXPECT_EQ(ToJson(*recordset)["rows"], json["rows"]);
}

TEST(JsonMappingIn, MalformedRecordsetsAreRefused) {
  // In order: no object, no fields, a field without a name, a row with more cells than fields,
  // text that is no date in a date field, and an object where a plain value belongs.
  const char* cases[] = {
      R"([])",
      R"({"rows":[]})",
      R"({"fields":[{"type":3}],"rows":[]})",
      R"({"fields":[{"name":"a","type":3}],"rows":[[1,2]]})",
      R"({"fields":[{"name":"a","type":7}],"rows":[["not a date"]]})",
      R"({"fields":[{"name":"a","type":3}],"rows":[[{"x":1}]]})",
  };
  for (const char* text : cases) {
    EXPECT_THROW(RecordsetFromJson(Json::parse(text)), UsageError) << text;
  }
}

TEST(JsonMappingText, ParseErrorsNameThePositionAndReadableOutputKeepsRowsOnOneLine) {
  try {
    // The second argument names the source of the text and must appear in the message, so that a
    // user with several inputs knows which one is wrong.
    ParseJson("{\"a\": }", "the arguments");
    ADD_FAILURE() << "accepted";
  } catch (const UsageError& error) {
    EXPECT_NE(std::string(error.what()).find("the arguments does not parse"), std::string::npos);
    EXPECT_NE(std::string(error.what()).find("column"), std::string::npos) << error.what();
  }
  const Json json = Json::parse(R"({"result":null,"byref":{"rows":[[1,"a"],[2,"b"]],"empty":{}}})");
  // Objects and outer arrays are spread over lines with two blanks for each level, but an array of
  // plain values stays on one line, and an empty object is written as {}. One row of a recordset
  // therefore takes one line.
  EXPECT_EQ(DumpReadable(json),
            "{\n  \"result\": null,\n  \"byref\": {\n    \"rows\": [\n      [1, \"a\"],\n      [2, \"b\"]\n    ],\n"
            "    \"empty\": {}\n  }\n}");
  // The layout may add only white space, so parsing the readable text gives back the same tree.
  EXPECT_EQ(Json::parse(DumpReadable(json)), json);
}

TEST(JsonMappingText, StreamedAnswerIsTheReadableTextOfItsTree) {
  // Builds a recordset of the wanted length; a count of 0 gives one with fields but no rows.
  const auto rows = [](int count) {
    auto recordset = Recordset::Create();
    recordset->AppendField("FBillID", foundation::ado::kInteger);
    recordset->AppendField("FAmount", foundation::ado::kCurrency);
    recordset->AppendField("FNote", foundation::ado::kVarChar, 80);
    for (int index = 1; index <= count; ++index) {
      // The note holds the byte 0xFF, which is never valid in UTF-8, and quotes that need
      // escaping, so both writers must treat such text alike. Row 2 has Null instead, which needs
      // a count of at least 2.
      recordset->AddRow({Variant(static_cast<int32_t>(index)), Variant(Currency::Parse("-0.0001")),
                         index == 2 ? Variant::Null() : Variant(std::string("b\xff \"q\""))});
    }
    return Variant(recordset);
  };
  // Puts the value in the middle of a Dictionary. The key count follows it, so the comma and the
  // indentation after a nested recordset are tested too.
  const auto holding = [](const Variant& value) {
    auto dictionary = Dictionary::Create();
    dictionary->Set("list", value);
    dictionary->Set("count", Variant(static_cast<int32_t>(3)));
    return dictionary;
  };
  auto vector = Vector::Create();
  vector->Add(holding(Variant(std::string("x"))));
  vector->Add(Dictionary::Create());
  struct Case {
    const char* what;
    Variant result;
    NamedValues byref;
  };
  const std::vector<Case> cases = {
      {"rows", rows(3), {}},
      {"fields without rows", rows(0), {}},
      {"no fields", Variant(Recordset::Create()), {}},
      {"plain result", Variant(static_cast<int32_t>(7)), {}},
      {"plain byref", Variant(true), {{"strError", Variant(std::string("none"))}, {"empty", Variant::Null()}}},
      {"rows by reference", Variant::Null(), {{"rs", rows(2)}, {"note", Variant(std::string("n"))}}},
      {"rows inside a dictionary", Variant(holding(rows(2))), {{"vct", Variant(vector)}}},
      {"empty vector", Variant(Vector::Create()), {{"d", Variant(Dictionary::Create())}}},
  };
  for (const auto& c : cases) {
    // The reference answer is built as a complete tree with result first and byref second, each
    // by-reference value under its name in the order listed. The streamed text has to match its
    // readable form character for character.
    Json tree = Json::object();
    tree["result"] = ToJson(c.result);
    tree["byref"] = Json::object();
    for (const auto& [name, value] : c.byref) tree["byref"][name] = ToJson(value);
    std::string streamed;
    // The sink may be called with many small pieces. Each is appended at once, so the text behind
    // a piece need not outlive the call.
    WriteReadableAnswer(c.result, c.byref, [&streamed](std::string_view text) { streamed += text; });
    EXPECT_EQ(streamed, DumpReadable(tree)) << c.what;
  }
}

}  // namespace
}  // namespace davuz::host

namespace davuz::host {
namespace {

// Writes open depth times, then inner, then close depth times. Nested(2, "[", "", "]") gives
// "[[]]", so depth counts the containers and not the value inside.
std::string Nested(size_t depth, const std::string& open, const std::string& inner, const std::string& close) {
  std::string text;
  for (size_t level = 0; level < depth; ++level) text += open;
  text += inner;
  for (size_t level = 0; level < depth; ++level) text += close;
  return text;
}

TEST(JsonMappingText, NestingBeyondTheLimitIsAUsageErrorNotACrash) {
  struct Case {
    const char* label;
    std::string text;
  };
  // The first two are so deep that a parser calling itself for each level could run out of stack.
  // The third is the exact boundary, one level over kMaxJsonDepth.
  const Case cases[] = {
      {"objects 15,000 deep", Nested(15000, "{\"a\":", "1", "}")},
      {"arrays 100,000 deep", Nested(100000, "[", "", "]")},
      {"objects one level too deep", Nested(kMaxJsonDepth + 1, "{\"a\":", "1", "}")},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    try {
      ParseJson(c.text, "the arguments");
      ADD_FAILURE() << "no error";
    } catch (const UsageError& error) {
      EXPECT_NE(std::string(error.what()).find("nested deeper than"), std::string::npos) << error.what();
    }
  }
  // The limit itself is accepted, and a value built deeper elsewhere is refused by FromJson.
  const Json at_limit = ParseJson(Nested(kMaxJsonDepth, "{\"a\":", "1", "}"));
  EXPECT_NO_THROW(FromJson(at_limit));
  Json deep = 1;
  // The loop runs kMaxJsonDepth + 1 times, so the tree ends up one level too deep. It never went
  // through ParseJson, which is why FromJson needs its own check. Moving the inner value avoids
  // copying the whole nest at each level.
  for (size_t level = 0; level <= kMaxJsonDepth; ++level) deep = Json{{"a", std::move(deep)}};
  EXPECT_THROW(FromJson(deep), UsageError);
}

TEST(JsonMappingText, NumbersOutOfRangeAreUsageErrors) {
  // The text is valid JSON, but the largest double is about 1.8e308, so neither number can be
  // held. Both signs must be refused instead of becoming infinity.
  for (const char* text : {"{\"a\": 1e400}", "{\"a\": -1e400}"}) {
    SCOPED_TRACE(text);
    try {
      ParseJson(text, "the arguments");
      ADD_FAILURE() << "no error";
    } catch (const UsageError& error) {
      EXPECT_NE(std::string(error.what()).find("the arguments"), std::string::npos) << error.what();
    }
  }
}

}  // namespace
}  // namespace davuz::host
