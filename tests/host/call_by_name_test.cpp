// Tests of calling a public method by name: resolving Class.Method, converting JSON arguments
// to the declared types, the by-reference results, the usage errors and the error JSON.
#include "host/call_by_name.h"

#include <gtest/gtest.h>

#include <set>
#include <string>

#include "foundation/error_numbers.h"
#include "host/usage_error.h"

namespace davuz::host {
namespace {

// A method shaped like NewBillCheck.SaveCheckinfo whose body stands in for the component: it
// records what it received, appends a row to vctBill, and raises when asked to.
struct FakeSave {
  // A copy of the arguments as they arrived, taken before the body changes anything. An empty list
  // means that the method never ran, which the bad-argument test relies on.
  std::vector<Variant> received;
  // Its invoke function captures the address of this FakeSave, so a copy of the struct would still
  // record into the original. The tests therefore keep it as a local and pass only the entry on.
  MethodEntry entry;

  FakeSave() {
    entry.class_name = "NewBillCheck";
    entry.method_name = "SaveCheckinfo";
    // Each row gives name, type, by-reference flag, optional flag, default and source. The order
    // is also the order of the argument list: vctBill stands second here, so the body reads it as
    // args[1].
    entry.params = {
        {"sdsn", ParamType::String, false, false, {}, ArgSource::Sdsn},
        {"vctBill", ParamType::Vector, true, false, {}, ArgSource::Caller},
        {"vctDetail", ParamType::Vector, true, false, {}, ArgSource::Caller},
        {"arp", ParamType::Boolean, false, false, {}, ArgSource::Caller},
        {"iCheckType", ParamType::Integer, false, true, Variant(static_cast<int16_t>(0)), ArgSource::Caller},
        {"lngID", ParamType::Long, false, true, Variant(static_cast<int32_t>(0)), ArgSource::Caller},
        {"strFilter", ParamType::String, false, true, Variant(""), ArgSource::Caller},
        {"props", ParamType::Variant, true, true, {}, ArgSource::Caller},
    };
    entry.result = ResultType::None;
    entry.invoke = [this](std::vector<Variant>& args, const platform::ObjectContext*) -> Variant {
      received = args;
      auto bills = args[1].As<Vector>();
      // Vector positions start at 1, so UBound is tested before row 1 is read and an empty vctBill
      // skips the check. A row without a "raise" key counts as false, so ordinary rows pass.
      if (bills->UBound() >= 1 && bills->Item(1)->Value("raise").ToBool()) {
        throw ComError(foundation::err::kAmountExceeds, "Davuzevoro.SaveCheckinfo", "核销总金额超过单据金额");
      }
      auto appended = Dictionary::Create();
      appended->Set("FIsNew", Variant(static_cast<int16_t>(1)));
      appended->Set("FCheckAmount", Variant(Currency::Parse("-10.5")));
      // The argument holds the caller's Vector by reference, so a row added here shows up in the
      // byref part of the answer without being assigned back to args.
      bills->Add(appended);
      // Row 1 is the caller's first row if it sent one, otherwise the row just appended. Setting
      // FID on it shows that changes inside an existing row are reported as well as new rows.
      if (bills->UBound() >= 1) bills->Item(1)->Set("FID", Variant(static_cast<int32_t>(41)));
      return Variant();
    };
  }
};

// Supplies only the sdsn text and leaves open_connection unset, which is enough for methods that
// take no connection. The braces keep the semicolon of the connect string from ending that entry
// early.
CallEnvironment Env() {
  CallEnvironment env;
  env.sdsn = "ConnectString={Provider=SQLite;Data Source=:memory:};UserName=administrator";
  return env;
}

TEST(CallByName, ResolvesClassAndMethodIgnoringCase) {
  // The returned names carry the table's spelling, not the caller's, so the lower-case target
  // below still yields "NewBillCheck".
  EXPECT_EQ(ResolveMethod("NewBillCheck.SaveCheckinfo").method_name, "SaveCheckinfo");
  EXPECT_EQ(ResolveMethod("newbillcheck.savecheckinfo").class_name, "NewBillCheck");
  // A library name in front of the class is accepted, so a target of three parts resolves by its
  // last two.
  EXPECT_EQ(ResolveMethod("davuzEvoro.CheckInfos.GetCheckID").method_name, "GetCheckID");
  // getlist exists in two classes: the class decides.
  EXPECT_EQ(ResolveMethod("CheckInfos.getlist").params.size(), 5U);
  EXPECT_EQ(ResolveMethod("NewBillCheck.getlist").params.size(), 2U);
  // Comparing addresses proves that both lookups hand out the one entry of the table and not a
  // copy of it.
  EXPECT_EQ(&ResolveMethod("clsCheckInfo.SaveCheckinfo"), FindMethod("CLSCHECKINFO", "savecheckinfo"));
}

TEST(CallByName, UnknownNamesAreUsageErrors) {
  struct Case {
    const char* target;
    const char* message_part;
  };
  // An unknown class, an unknown method and a malformed target have separate messages.
  // "NewBillCheck." has a dot but an empty method name, so it counts as malformed rather than as
  // an unknown method.
  const Case cases[] = {
      {"Ledger.Save", "unknown class \"Ledger\""},
      {"NewBillCheck.Save", "unknown method \"Save\" of class NewBillCheck"},
      {"SaveCheckinfo", "is no Class.Method"},
      {"NewBillCheck.", "is no Class.Method"},
  };
  for (const auto& c : cases) {
    try {
      ResolveMethod(c.target);
      // Reached only when nothing was thrown. An exception of another type passes the handler
      // below and fails the test too, so the kind of error is checked along with its text.
      ADD_FAILURE() << c.target << " resolved";
    } catch (const UsageError& error) {
      EXPECT_NE(std::string(error.what()).find(c.message_part), std::string::npos) << error.what();
    }
  }
}

TEST(CallByName, ConvertsToDeclaredTypesAndReportsByRefRowsAsTheMethodLeftThem) {
  FakeSave save;
  // Five of the eight parameters are given, each in a form that needs work: ARP in other letter
  // case, a number for a Boolean, text for an Integer and a fraction for a Long.
  const Json args = Json::parse(R"({"vctBill":[{"FContactID":7,"FCheckAmount":"10.5"}],"vctDetail":[],)"
                                R"("ARP":1,"iCheckType":"2","lngID":2.5})");
  const Json output = CallByName(save.entry, args, Env());
  // Five arguments come from the caller, sdsn from the host, and strFilter and props are filled in
  // because they are optional. The method thus always gets one value for each declared parameter,
  // at its declared position.
  ASSERT_EQ(save.received.size(), 8U);
  EXPECT_EQ(save.received[0].ToString(), Env().sdsn);
  EXPECT_EQ(save.received[3].type(), foundation::VarType::Boolean);
  EXPECT_TRUE(save.received[3].ToBool());
  EXPECT_EQ(save.received[4].type(), foundation::VarType::Integer);
  EXPECT_EQ(save.received[4].ToInteger(), 2);
  EXPECT_EQ(save.received[5].type(), foundation::VarType::Long);
  EXPECT_EQ(save.received[5].ToLong(), 2);     // rounded half to even, as the platform converts
  EXPECT_EQ(save.received[6].ToString(), "");  // optional text: its default
  EXPECT_TRUE(save.received[7].IsEmpty());     // optional untyped value without default: missing
  // Only the three by-reference parameters are listed, in declared order, and props appears as
  // null although it was not given. The first row keeps its text "10.5" and gains FID at its end;
  // the appended row's Currency also comes out as text.
  EXPECT_EQ(output.dump(), R"({"result":null,"byref":{"vctBill":[{"FContactID":7,"FCheckAmount":"10.5","FID":41},)"
                           R"({"FIsNew":1,"FCheckAmount":"-10.5"}],"vctDetail":[],"props":null}})");
}

TEST(CallByName, BadArgumentsAreUsageErrorsAndNothingRuns) {
  struct Case {
    const char* args;
    const char* message_part;
  };
  // Besides missing and unconvertible values, the cases cover keys that must not be ignored
  // silently: the misspelt vctBil, the host's own sdsn, and arp beside ARP, which JSON keeps apart
  // but which name one parameter. 70000 fails because an Integer ends at 32767. The row index in
  // vctBill[1] counts from 1.
  const Case cases[] = {
      {R"({"vctDetail":[],"arp":true})", "missing argument vctBill (Vector)"},
      {R"({"vctBill":[],"vctDetail":[]})", "missing argument arp (Boolean)"},
      {R"({"vctBill":{},"vctDetail":[],"arp":true})", "vctBill: a JSON array of objects"},
      {R"({"vctBill":[3],"vctDetail":[],"arp":true})", "vctBill[1]: a Vector holds only objects"},
      {R"({"vctBill":[],"vctDetail":[],"arp":"maybe"})", "argument arp of NewBillCheck.SaveCheckinfo"},
      {R"({"vctBill":[],"vctDetail":[],"arp":[true]})", "Boolean expected, got an array"},
      {R"({"vctBill":[],"vctDetail":[],"arp":null})", "null cannot be passed as Boolean"},
      {R"({"vctBill":[],"vctDetail":[],"arp":true,"iCheckType":70000})", "does not convert to Integer"},
      {R"({"vctBill":[],"vctDetail":[],"arp":true,"vctBil":[]})", "has no parameter \"vctBil\""},
      {R"({"vctBill":[],"vctDetail":[],"arp":true,"sdsn":"x"})", "sdsn is built by the host"},
      {R"({"vctBill":[],"vctDetail":[],"arp":true,"ARP":false})", "argument arp is given twice"},
      {R"([1])", "a JSON object keyed by parameter name"},
  };
  for (const auto& c : cases) {
    // A new FakeSave for each case, so that a record left by one case cannot hide or cause a
    // failure in the next.
    FakeSave save;
    try {
      CallByName(save.entry, Json::parse(c.args), Env());
      ADD_FAILURE() << c.args << " was accepted";
    } catch (const UsageError& error) {
      EXPECT_NE(std::string(error.what()).find(c.message_part), std::string::npos) << c.args << ": " << error.what();
    }
    // Recording is the first thing the body does, so an empty record proves that the error came up
    // while the arguments were converted, before invoke was called.
    EXPECT_TRUE(save.received.empty()) << c.args << " reached the method";
  }
}

TEST(CallByName, RunCallTurnsErrorsIntoOutcomes) {
  FakeSave save;
  // The "raise" key makes the body throw a ComError. RunCall must return it as error JSON with
  // exit code 1 instead of letting it through.
  const CallOutcome raised =
      RunCall(save.entry, Json::parse(R"({"vctBill":[{"raise":true}],"vctDetail":[],"arp":false})"), Env());
  EXPECT_EQ(raised.exit_code, 1);
  EXPECT_EQ(raised.output.dump(), R"({"error":{"number":"0x800440B2","source":"Davuzevoro.SaveCheckinfo",)"
                                  R"("description":"核销总金额超过单据金额"}})");

  // With no arguments at all the required vctBill is missing. A usage error has its own exit code,
  // 2, and its text goes to usage_message, so a caller can tell a wrong call from a failure inside
  // the method.
  const CallOutcome usage = RunCall(save.entry, Json::parse("{}"), Env());
  EXPECT_EQ(usage.exit_code, 2);
  EXPECT_NE(usage.usage_message.find("missing argument"), std::string::npos);

  const CallOutcome done = RunCall(save.entry, Json::parse(R"({"vctBill":[],"vctDetail":[],"arp":true})"), Env());
  EXPECT_EQ(done.exit_code, 0);
  // The caller sent no rows, so the single row here is the one that the body appended.
  EXPECT_EQ(done.output["byref"]["vctBill"].size(), 1U);
}

TEST(CallByName, ConnectionParametersComeFromTheHost) {
  const MethodEntry& create = ResolveMethod("CheckInfos.CreateBillCheckList");
  CallEnvironment env = Env();
  // Counts how often the host's function is called. The lambda captures it by reference, so it
  // must live as long as env is used.
  int opened = 0;
  // An object with a recognisable type name, enough to show that the argument is the very kind of
  // object open_connection returned. No database is involved.
  struct Marker : foundation::Object {
    std::string TypeName() const override { return "Connection"; }
  };
  env.open_connection = [&opened]() -> foundation::ObjectPtr {
    ++opened;
    return std::make_shared<Marker>();
  };
  // nullptr becomes a JSON null, meaning that the caller gave no arguments. The method's one
  // parameter must then be filled by open_connection.
  const auto values = ConvertArguments(create, nullptr, env);
  ASSERT_EQ(values.size(), 1U);
  EXPECT_EQ(opened, 1);
  EXPECT_EQ(values[0].object()->TypeName(), "Connection");
  // The caller may not pass the connection itself: naming cnn is a usage error, just as naming
  // sdsn is.
  EXPECT_THROW(ConvertArguments(create, Json::parse(R"({"cnn":"x"})"), env), UsageError);
}

TEST(CallByName, SideOfTheCallGivesTheSubsystem) {
  struct Case {
    const char* target;
    const char* args;
    const char* sub_id;
  };
  // The side is found in a different place for each method: the argument arp, the key bArp inside
  // props, the key FRP inside propBill, or iType. True or 1 gives AR, false or 0 gives AP. The raw
  // JSON is read, so the other arguments can be left out.
  const Case cases[] = {
      {"NewBillCheck.SaveCheckinfo", R"({"arp":false})", "AP"},
      {"NewBillCheck.SaveCheckinfo", R"({"arp":true})", "AR"},
      {"NewBillCheck.getlist", R"({"props":{"bArp":false}})", "AP"},
      {"NewBillCheck.SaveCheckByNumber", R"({"propBill":{"FRP":0}})", "AP"},
      {"NewBillCheck.SaveCheckByNumber", R"({"propBill":{"FRP":1}})", "AR"},
      {"CheckInfos.GetItemBalList", R"({"iType":1})", "AR"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(SideSubId(ResolveMethod(c.target), Json::parse(c.args)), c.sub_id) << c.target << " " << c.args;
  }
}

// The table holds every public method of the three classes with the parameters the type library
// declares; every one but the three that work on objects passed in takes sdsn first.
// Fragments are found as parameters and as keys of a Dictionary argument, in any letter case;
// blank ones are no conditions.
TEST(CallByName, FindsTheSqlFragmentsACallGives) {
  struct Case {
    const char* args;
    std::vector<std::string> names;
  };
  // Names come back as the caller spelled them and in the order given, with the Dictionary
  // argument as prefix, as in props.sfilter. Blank text and null are left out, and the rows of a
  // Vector are not searched.
  const Case cases[] = {
      {R"({"arp": true})", {}},
      {R"({"arp": true, "strFilter": "b.FCustomer=1", "STRSORT": "d.FNumber"})", {"strFilter", "STRSORT"}},
      {R"({"arp": true, "strFilter": "   ", "strSort": null})", {}},
      {R"({"props": {"bArp": true, "sfilter": "1=1"}})", {"props.sfilter"}},
      {R"({"vctBill": [{"sFilter": "not a condition here"}]})", {}},
  };
  for (const Case& c : cases) EXPECT_EQ(SqlFragmentsGiven(Json::parse(c.args)), c.names) << c.args;
}

TEST(MethodTable, HoldsThePublicInterface) {
  const std::set<std::string> expected = {
      "CheckInfos.GetItemBalList",
      "CheckInfos.GetCheckID",
      "CheckInfos.getlist",
      "CheckInfos.getlistSum",
      "CheckInfos.GetCheckInfoList",
      "CheckInfos.GetZXForVoucher",
      "CheckInfos.GetYsZxForVoucher",
      "CheckInfos.GetBillCheckList",
      "CheckInfos.CreateBillCheckList",
      "CheckInfos.GetBillDetail",
      "clsCheckInfo.SaveCheckinfo",
      "clsCheckInfo.SaveCheckEntry",
      "clsCheckInfo.UpdateCheckDetailinfo",
      "clsCheckInfo.UpdateCheckContact",
      "NewBillCheck.getlist",
      "NewBillCheck.getlist_old",
      "NewBillCheck.SaveCheckinfo",
      "NewBillCheck.UnDoCheck",
      "NewBillCheck.AutoCheck",
      "NewBillCheck.DoAutocheck",
      "NewBillCheck.SetAutoCheckRs",
      "NewBillCheck.SaveCheckByNumber",
      "NewBillCheck.NewBillDetail",
  };
  const std::set<std::string> without_sdsn = {"CheckInfos.CreateBillCheckList", "NewBillCheck.NewBillDetail",
                                              "NewBillCheck.SetAutoCheckRs"};
  // Collects the names for two checks: insert reports a name listed twice, and the comparison
  // after the loop finds names that are missing from the table or not expected.
  std::set<std::string> listed;
  for (const auto& method : MethodTable()) {
    const std::string name = method.class_name + "." + method.method_name;
    EXPECT_TRUE(listed.insert(name).second) << name << " listed twice";
    EXPECT_TRUE(method.invoke) << name;
    // This must stop the test, not just record a failure, because front() on an empty list below
    // would be undefined.
    ASSERT_FALSE(method.params.empty()) << name;
    const bool takes_sdsn = method.params.front().source == ArgSource::Sdsn;
    // Comparing the two truths checks both directions: a method outside the exception list must
    // start with sdsn, and one inside it must not.
    EXPECT_EQ(takes_sdsn, without_sdsn.count(name) == 0) << name;
    bool seen_optional = false;
    for (const auto& param : method.params) {
      // Optional parameters come last, as the type library requires.
      if (seen_optional) {
        EXPECT_TRUE(param.optional) << name << " " << param.name;
      }
      // Updated after the check, so the first optional parameter passes and only a required one
      // behind it fails.
      seen_optional = seen_optional || param.optional;
    }
  }
  EXPECT_EQ(listed, expected);
  // Pins the whole signature text: passing mode, type names, brackets around optional parameters
  // and their defaults. The second signature adds an optional parameter without a default and a
  // result type at the end.
  EXPECT_EQ(Signature(ResolveMethod("clsCheckInfo.UpdateCheckDetailinfo")),
            "clsCheckInfo.UpdateCheckDetailinfo(ByVal sdsn As String, ByRef propDetail As Dictionary, "
            "[ByVal bFLag As Boolean = True], [ByVal bFIsCommit As Boolean = False])");
  EXPECT_EQ(Signature(ResolveMethod("NewBillCheck.getlist_old")),
            "NewBillCheck.getlist_old(ByVal sdsn As String, ByVal strFilter As String, ByVal bSR As Boolean, "
            "ByVal iCheckType As Integer, ByVal arp As Boolean, ByVal iCheckManner As Integer, "
            "[ByRef props As Variant]) As Recordset");
}

}  // namespace
}  // namespace davuz::host
