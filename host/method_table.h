// The public methods of CheckInfos, clsCheckInfo and NewBillCheck as the type library declares
// them: parameters in order with their types and passing, the result, and the function that calls it.
#pragma once

#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "foundation/vocabulary.h"
#include "platform/object_context.h"

namespace davuz::host {

/// The declared type of a parameter. A value that arrives as JSON is converted to it with the
/// platform's value conversion (see call_by_name.h).
enum class ParamType {
  String,  ///< text
  Boolean,
  Integer,  ///< 16-bit signed
  Long,     ///< 32-bit signed
  Variant,  ///< untyped: the value as JSON gives it (an object becomes a Dictionary)
  Dictionary,
  Vector,
  Recordset,
  Connection,  ///< an open ADO connection; always supplied by the host, opened on the ledger
};

/// The type's name as the tables and messages write it ("Long", "Dictionary").
std::string_view ParamTypeName(ParamType type);

/// Where the value of a parameter comes from.
enum class ArgSource {
  Caller,      ///< the caller's JSON, under the parameter's name
  Sdsn,        ///< the connection property string the host builds (never taken from the JSON)
  Connection,  ///< a connection the host opens on the ledger file
};

/// One parameter of a public method.
struct ParamEntry {
  std::string name;  ///< as the type library writes it: "vctBill", "strFilter"
  ParamType type = ParamType::Variant;
  bool by_ref = false;    ///< by reference: reported back under "byref" as the method left it
  bool optional = false;  ///< may be left out; it then receives default_value
  Variant default_value;  ///< Empty for an optional parameter with no default (missing / Nothing)
  ArgSource source = ArgSource::Caller;
};

/// What a method returns.
enum class ResultType { None, Boolean, Dictionary, Recordset };

/// Calls the method. `args` holds one value per parameter, in order, already of the declared
/// type (Connection, Dictionary, Vector and Recordset as objects; a missing optional object as
/// Empty). A by-reference parameter is replaced in `args` when the method assigns it (the new
/// recordset of `rs0`); objects passed are shared, so what the method writes into them is seen.
/// Returns the result, Empty when the method has none. Errors are raised as ComError.
/// `context` null: the public object is created directly, as a client outside any context does;
/// otherwise inside `context`, joining its transaction as the class's attribute allows.
using Invoker = std::function<Variant(std::vector<Variant>& args, const platform::ObjectContext* context)>;

/// One public method of one of the three classes.
struct MethodEntry {
  std::string class_name;   ///< "CheckInfos", "clsCheckInfo", "NewBillCheck"
  std::string method_name;  ///< "SaveCheckinfo", "getlist"
  std::vector<ParamEntry> params;
  ResultType result = ResultType::None;
  Invoker invoke;
  /// True when the method writes the ledger (verification, undo, the record writer).
  bool writes = false;
};

/// Every public method of the three classes, in the order of the type library.
const std::vector<MethodEntry>& MethodTable();

/// The method `method_name` of `class_name` (both without regard to letter case, as ProgIDs and
/// method names are matched by the platform), or nullptr.
const MethodEntry* FindMethod(std::string_view class_name, std::string_view method_name);

/// True when `class_name` names one of the three public classes (letter case ignored).
bool IsPublicClass(std::string_view class_name);

/// True when `name` names a caller-supplied SQL fragment that a method appends to the statement
/// it builds: the parameters and Dictionary keys "strFilter", "sFilter", "strSort" (case ignored).
bool IsSqlFragmentName(std::string_view name);

/// "NewBillCheck.SaveCheckinfo(sdsn As String, vctBill As Vector (ByRef), ...) As Nothing".
std::string Signature(const MethodEntry& method);

}  // namespace davuz::host
