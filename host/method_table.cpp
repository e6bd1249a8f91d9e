// The public methods of the three classes with their declared parameters, as the hosts call
// them by name. Adding a method here is all a host needs; its body lives in method_invokers.cpp.
#include "host/method_table.h"

#include "foundation/vocabulary.h"
#include "host/method_invokers.h"

namespace davuz::host {

namespace {

// Shorthands for the table below. Objects (Dictionary, Vector, Recordset, untyped values that
// hold one) are passed by reference, as the type library passes them: what the method writes
// into them is what the caller gets back. Texts, flags and numbers are passed by value.
ParamEntry Sdsn() { return {"sdsn", ParamType::String, false, false, {}, ArgSource::Sdsn}; }
// These shorthands fill ParamEntry by position: name, type, by_ref, optional, default_value,
// source. The two bools stand side by side, so swapping them compiles without complaint. A source
// other than Caller, here and in Sdsn, means the host supplies the value itself.
ParamEntry Cnn() { return {"cnn", ParamType::Connection, false, false, {}, ArgSource::Connection}; }
ParamEntry Text(std::string name) { return {std::move(name), ParamType::String, false, false, {}, ArgSource::Caller}; }
// The default is an explicit empty String, not an Empty Variant, so an omitted text reaches the
// method as "" and Signature shows it as = "".
ParamEntry OptText(std::string name) {
  return {std::move(name), ParamType::String, false, true, Variant(""), ArgSource::Caller};
}
ParamEntry Flag(std::string name) { return {std::move(name), ParamType::Boolean, false, false, {}, ArgSource::Caller}; }
// The default is stored as a Boolean Variant, so an omitted bFLag arrives as true, just as if the
// caller had sent it.
ParamEntry OptFlag(std::string name, bool default_value) {
  return {std::move(name), ParamType::Boolean, false, true, Variant(default_value), ArgSource::Caller};
}
// Pairs with the Int16 reader in method_invokers.cpp, as Int32 pairs with ParamType::Long;
// changing a parameter's width here means changing the reader its invoker uses as well.
ParamEntry Int16(std::string name) {
  return {std::move(name), ParamType::Integer, false, false, {}, ArgSource::Caller};
}
ParamEntry Int32(std::string name) { return {std::move(name), ParamType::Long, false, false, {}, ArgSource::Caller}; }
ParamEntry Dict(std::string name) {
  return {std::move(name), ParamType::Dictionary, true, false, {}, ArgSource::Caller};
}
// The default stays Empty because an absent Dictionary has no value to stand for it: the invoker
// finds an Empty slot, and Signature prints the parameter in brackets without an equals sign.
ParamEntry OptDict(std::string name) {
  return {std::move(name), ParamType::Dictionary, true, true, {}, ArgSource::Caller};
}
ParamEntry Vect(std::string name) { return {std::move(name), ParamType::Vector, true, false, {}, ArgSource::Caller}; }
// ParamType::Variant leaves the value as the JSON gives it; it is by reference because such a
// value may hold an object, for instance a Dictionary.
ParamEntry Untyped(std::string name) {
  return {std::move(name), ParamType::Variant, true, false, {}, ArgSource::Caller};
}
ParamEntry OptUntyped(std::string name) {
  return {std::move(name), ParamType::Variant, true, true, {}, ArgSource::Caller};
}
ParamEntry Rs(std::string name) { return {std::move(name), ParamType::Recordset, true, false, {}, ArgSource::Caller}; }
// Optional as well as by reference: an output can be left out on the way in and is still reported
// on the way back. Rs, for an input recordset, is required.
ParamEntry OutRs(std::string name) {
  return {std::move(name), ParamType::Recordset, true, true, {}, ArgSource::Caller};
}

// Marks the methods that write the ledger.
constexpr bool kWrites = true;

std::vector<MethodEntry> BuildTable() {
  using R = ResultType;
  std::vector<MethodEntry> table = {
      // CheckInfos: read-only queries, never in a transaction.
      {"CheckInfos",
       "GetItemBalList",
       {Sdsn(), Int16("iType"), Int32("lngInvoiceID")},
       R::Recordset,
       InvokeCheckInfosGetItemBalList},
      {"CheckInfos", "GetCheckID", {Sdsn(), Flag("arp")}, R::Recordset, InvokeCheckInfosGetCheckID},
      // prop may be absent: then only the side, the exclusions, the rights and strFilter apply.
      {"CheckInfos",
       "getlist",
       {Sdsn(), Flag("arp"), OptDict("prop"), OptText("strFilter"), OptText("strSort")},
       R::Recordset,
       InvokeCheckInfosGetlist},
      {"CheckInfos",
       "getlistSum",
       {Sdsn(), Flag("arp"), OptDict("prop"), OptText("strFilter")},
       R::Recordset,
       InvokeCheckInfosGetlistSum},
      {"CheckInfos",
       "GetCheckInfoList",
       {Sdsn(), Flag("arp"), Dict("prop"), OptText("strFilter"), OptText("strSort")},
       R::Recordset,
       InvokeCheckInfosGetCheckInfoList},
      {"CheckInfos",
       "GetZXForVoucher",
       {Sdsn(), Flag("arp"), OptText("sFilter")},
       R::Recordset,
       InvokeCheckInfosGetZXForVoucher},
      {"CheckInfos", "GetYsZxForVoucher", {Sdsn(), Flag("arp")}, R::Recordset, InvokeCheckInfosGetYsZxForVoucher},
      {"CheckInfos", "GetBillCheckList", {Sdsn(), Untyped("prop")}, R::Dictionary, InvokeCheckInfosGetBillCheckList},
      {"CheckInfos", "CreateBillCheckList", {Cnn()}, R::None, InvokeCheckInfosCreateBillCheckList},
      {"CheckInfos",
       "GetBillDetail",
       {Sdsn(), Int32("FBillID"), Int32("FType"), Int32("FIsinit"), Text("strContractNo"), Text("strOrderNo"),
        Flag("bIncludeRelative")},
       R::Recordset,
       InvokeCheckInfosGetBillDetail},

      // clsCheckInfo: the record writer, inside its caller's transaction when there is one.
      {"clsCheckInfo",
       "SaveCheckinfo",
       {Sdsn(), Dict("propBill")},
       R::Dictionary,
       InvokeClsCheckInfoSaveCheckinfo,
       kWrites},
      {"clsCheckInfo",
       "SaveCheckEntry",
       {Sdsn(), Dict("propDetail")},
       R::None,
       InvokeClsCheckInfoSaveCheckEntry,
       kWrites},
      {"clsCheckInfo",
       "UpdateCheckDetailinfo",
       {Sdsn(), Dict("propDetail"), OptFlag("bFLag", true), OptFlag("bFIsCommit", false)},
       R::None,
       InvokeClsCheckInfoUpdateCheckDetailinfo,
       kWrites},
      {"clsCheckInfo",
       "UpdateCheckContact",
       {Sdsn(), Dict("propBill")},
       R::None,
       InvokeClsCheckInfoUpdateCheckContact,
       kWrites},

      // NewBillCheck: selection, verification and undo, always in a transaction.
      {"NewBillCheck", "getlist", {Sdsn(), Untyped("props")}, R::Recordset, InvokeNewBillCheckGetlist},
      {"NewBillCheck",
       "getlist_old",
       {Sdsn(), Text("strFilter"), Flag("bSR"), Int16("iCheckType"), Flag("arp"), Int16("iCheckManner"),
        OptUntyped("props")},
       R::Recordset,
       InvokeNewBillCheckGetlistOld},
      {"NewBillCheck",
       "SaveCheckinfo",
       {Sdsn(), Vect("vctBill"), Vect("vctDetail"), Flag("arp")},
       R::None,
       InvokeNewBillCheckSaveCheckinfo,
       kWrites},
      // CheckID is declared and not used.
      {"NewBillCheck",
       "UnDoCheck",
       {Sdsn(), Vect("Vect"), Flag("arp"), Int32("CheckID")},
       R::None,
       InvokeNewBillCheckUnDoCheck,
       kWrites},
      {"NewBillCheck",
       "AutoCheck",
       {Sdsn(), Flag("arp"), Dict("prop"), OptText("strFilter")},
       R::None,
       InvokeNewBillCheckAutoCheck,
       kWrites},
      {"NewBillCheck", "DoAutocheck", {Sdsn(), Dict("prop")}, R::Dictionary, InvokeNewBillCheckDoAutocheck, kWrites},
      // rs0 is an output: the caller may leave it out; it comes back as the new allocation recordset.
      {"NewBillCheck", "SetAutoCheckRs", {Rs("rs"), OutRs("rs0")}, R::Boolean, InvokeNewBillCheckSetAutoCheckRs},
      {"NewBillCheck",
       "SaveCheckByNumber",
       {Sdsn(), Dict("propBill")},
       R::None,
       InvokeNewBillCheckSaveCheckByNumber,
       kWrites},
      {"NewBillCheck", "NewBillDetail", {Cnn()}, R::None, InvokeNewBillCheckNewBillDetail},
  };
  return table;
}

}  // namespace

std::string_view ParamTypeName(ParamType type) {
  // There is no default label, so a compiler that checks enum switches can point out a newly added
  // ParamType that has no name here. The names are string literals, so the returned view stays
  // valid for the whole run.
  switch (type) {
    case ParamType::String:
      return "String";
    case ParamType::Boolean:
      return "Boolean";
    case ParamType::Integer:
      return "Integer";
    case ParamType::Long:
      return "Long";
    case ParamType::Variant:
      return "Variant";
    case ParamType::Dictionary:
      return "Dictionary";
    case ParamType::Vector:
      return "Vector";
    case ParamType::Recordset:
      return "Recordset";
    case ParamType::Connection:
      return "Connection";
  }
  // Reached only by a value outside the enumerators, which is then named like an untyped
  // parameter.
  return "Variant";
}

const std::vector<MethodEntry>& MethodTable() {
  // Built on the first call, with the initialization guarded by the language against concurrent
  // first calls. The vector is const and never grows, so pointers to its entries, such as those
  // FindMethod returns, stay valid as long as the table exists.
  static const std::vector<MethodEntry> table = BuildTable();
  return table;
}

const MethodEntry* FindMethod(std::string_view class_name, std::string_view method_name) {
  for (const auto& method : MethodTable()) {
    // Both names have to match, because a method name alone is ambiguous: getlist exists in
    // CheckInfos and NewBillCheck, SaveCheckinfo in clsCheckInfo and NewBillCheck. The first match
    // wins, so two rows of one class that differ only in letter case would hide the second.
    if (foundation::EqualsNoCase(method.class_name, class_name) &&
        foundation::EqualsNoCase(method.method_name, method_name)) {
      // The pointer refers into the static table; the caller does not own it and must not delete
      // it.
      return &method;
    }
  }
  return nullptr;
}

bool IsPublicClass(std::string_view class_name) {
  for (const auto& method : MethodTable()) {
    // A class counts as public as soon as one row carries its name, so there is no separate list
    // of classes to keep in step.
    if (foundation::EqualsNoCase(method.class_name, class_name)) return true;
  }
  return false;
}

bool IsSqlFragmentName(std::string_view name) {
  // Whole names are compared: "STRSORT" matches, while "strContractNo" does not. A method that
  // gains an SQL fragment under another name needs that name added here, since nothing in
  // ParamEntry marks such a parameter.
  for (const std::string_view fragment : {"strFilter", "sFilter", "strSort"}) {
    if (foundation::EqualsNoCase(name, fragment)) return true;
  }
  return false;
}

std::string Signature(const MethodEntry& method) {
  // For getlistSum the finished text is: CheckInfos.getlistSum(ByVal sdsn As String, ByVal arp As
  // Boolean, [ByRef prop As Dictionary], [ByVal strFilter As String = ""]) As Recordset.
  std::string text = method.class_name + "." + method.method_name + "(";
  bool first = true;
  for (const auto& param : method.params) {
    if (!first) text += ", ";
    first = false;
    if (param.optional) text += "[";
    text += param.by_ref ? "ByRef " : "ByVal ";
    text += param.name + " As " + std::string(ParamTypeName(param.type));
    // An Empty default means "missing" and is not printed. A string default is put in quotes,
    // otherwise the common default "" would leave nothing visible after the equals sign.
    if (param.optional && !param.default_value.IsEmpty()) {
      text += " = " + (param.default_value.IsString() ? "\"" + param.default_value.ToString() + "\""
                                                      : param.default_value.ToString());
    }
    if (param.optional) text += "]";
  }
  text += ")";
  // A method without a result ends at the closing parenthesis, with no "As" part.
  switch (method.result) {
    case ResultType::None:
      break;
    case ResultType::Boolean:
      text += " As Boolean";
      break;
    case ResultType::Dictionary:
      text += " As Dictionary";
      break;
    case ResultType::Recordset:
      text += " As Recordset";
      break;
  }
  return text;
}

}  // namespace davuz::host
