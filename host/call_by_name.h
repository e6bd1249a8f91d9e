// Calls one public method named "Class.Method" with its arguments as a JSON object keyed by
// parameter name, and gives back {"result": ..., "byref": {...}}: the module both hosts share.
#pragma once

#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "foundation/object.h"
#include "foundation/vocabulary.h"
#include "host/json_mapping.h"
#include "host/method_table.h"

namespace davuz::host {

/// What the host supplies to a call besides the caller's arguments.
struct CallEnvironment {
  /// The connection property string handed to every `sdsn` parameter.
  std::string sdsn;
  /// Opens a connection on the ledger for a parameter of type Connection (CreateBillCheckList,
  /// NewBillDetail); may be empty when no such method is called.
  std::function<foundation::ObjectPtr()> open_connection;
  /// Null: the public object is created directly and a NewBillCheck ends its own transaction.
  /// Set: it is created inside this context and joins its transaction, whose outcome the host
  /// decides (the HTTP service writes an idempotency key in the same transaction).
  std::shared_ptr<platform::ObjectContext> context;
};

/// The method named "Class.Method" (letter case ignored; a "davuzEvoro." prefix is allowed).
/// An unknown class or method raises UsageError naming it.
const MethodEntry& ResolveMethod(std::string_view target);

/// The arguments of `method` converted from `args` (a JSON object keyed by parameter name, or
/// null for none) to the declared types with the platform's value conversion:
///   String   <- string, or a number / Boolean as its text;   Boolean <- true/false, number, "True"
///   Integer, Long <- number (rounded half to even) or numeric text; out of range is refused
///   Variant  <- any JSON value (see json_mapping.h);  Dictionary <- object;  Vector <- array of objects
///   Recordset <- {"fields": [...], "rows": [[...]]}
/// A missing required argument, an argument of the wrong shape, a name the method does not have,
/// or `sdsn` given by the caller raise UsageError naming the parameter.
std::vector<Variant> ConvertArguments(const MethodEntry& method, const Json& args, const CallEnvironment& env);

/// What a call gave back: its result and its by-reference arguments as the method left them.
struct CallValues {
  Variant result;
  NamedValues byref;
};

/// Converts and calls, keeping what the call gave back as values (WriteReadableAnswer prints
/// them without a JSON tree). Raises as CallByName does.
CallValues CallForValues(const MethodEntry& method, const Json& args, const CallEnvironment& env);

/// Converts, calls and collects {"result": ..., "byref": {name: value as the method left it}}.
/// Raises UsageError for bad input (nothing has run then) and lets the method's ComError through.
Json CallByName(const MethodEntry& method, const Json& args, const CallEnvironment& env);

/// The subsystem id of a call's side: "AP" when the call names the payable side (its `arp`
/// argument false, or "bArp" false / "FRP" 0 in its first Dictionary argument), else "AR".
std::string SideSubId(const MethodEntry& method, const Json& args);

/// The names of the caller-supplied SQL fragments that `args` gives a value other than blanks:
/// parameters such as `strFilter` and `strSort`, and keys such as "sFilter" of the Dictionary
/// arguments (IsSqlFragmentName). A host that serves untrusted callers refuses them.
std::vector<std::string> SqlFragmentsGiven(const Json& args);

/// The outcome of a call as a host reports it: the JSON to print and the exit code
/// (0 done, 1 the component raised an error, 2 a usage error with `usage_message` set).
struct CallOutcome {
  Json output;
  /// Set instead of `output` by RunCallForValues when the call is done.
  std::optional<CallValues> values;
  int exit_code = 0;
  std::string usage_message;
};

/// CallByName with its errors turned into an outcome: a ComError becomes ErrorToJson and 1.
CallOutcome RunCall(const MethodEntry& method, const Json& args, const CallEnvironment& env);

/// RunCall keeping a done call's values instead of its JSON.
CallOutcome RunCallForValues(const MethodEntry& method, const Json& args, const CallEnvironment& env);

/// The outcome's readable JSON text, as DumpReadable of its output, without a trailing newline.
void WriteOutcome(const CallOutcome& outcome, const TextSink& sink);

}  // namespace davuz::host
