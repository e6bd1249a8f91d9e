// Resolves "Class.Method" in the method table, converts the caller's JSON arguments to the
// declared types, calls the method and collects its result and by-reference arguments.
#include "host/call_by_name.h"

#include <algorithm>
#include <exception>

#include "foundation/text.h"
#include "foundation/vocabulary.h"
#include "host/usage_error.h"

namespace davuz::host {

namespace {

// Texts of up to 40 bytes stay whole; a longer one is cut to 37 bytes plus three dots, so a quoted
// value takes at most 40 bytes of an error message.
std::string Shorten(const Json& json) {
  std::string text = json.dump();
  if (text.size() > 40) text = text.substr(0, 37) + "...";
  return text;
}

// The three number representations of the parser share one phrase, because the caller wrote a
// number in each case.
std::string KindOfJson(const Json& json) {
  switch (json.type()) {
    case Json::value_t::null:
      return "null";
    case Json::value_t::boolean:
      return "a Boolean";
    case Json::value_t::number_integer:
    case Json::value_t::number_unsigned:
    case Json::value_t::number_float:
      return "a number";
    case Json::value_t::string:
      return "a string";
    case Json::value_t::object:
      return "an object";
    case Json::value_t::array:
      return "an array";
    default:
      return "a value";
  }
}

// Lists only the parameters the caller may pass, since ConvertArguments refuses the host's own; an
// optional one gets a question mark, as in "a, b?".
std::string ParamList(const MethodEntry& method) {
  std::string list;
  for (const auto& param : method.params) {
    if (param.source != ArgSource::Caller) continue;
    if (!list.empty()) list += ", ";
    list += param.name;
    if (param.optional) list += "?";
  }
  return list.empty() ? "none" : list;
}

// A plain JSON value converted to a scalar declared type as the platform converts a Variant.
Variant ConvertScalar(const MethodEntry& method, const ParamEntry& param, const Json& json) {
  const std::string where = "argument " + param.name + " of " + method.class_name + "." + method.method_name;
  // Objects, arrays and null are turned away here, so the conversions below see only a Boolean, a
  // number or a string.
  if (json.is_structured()) {
    throw UsageError(where + ": " + std::string(ParamTypeName(param.type)) + " expected, got " + KindOfJson(json));
  }
  if (json.is_null()) {
    throw UsageError(where + ": null cannot be passed as " + std::string(ParamTypeName(param.type)));
  }
  // A whole number within 32 bits arrives as a Long and a larger one as a Double, so 70000 for an
  // Integer parameter is judged by ToInteger and not cut down beforehand.
  const Variant value = FromJson(json, where);
  try {
    switch (param.type) {
      case ParamType::String:
        return Variant(value.ToString());
      case ParamType::Boolean:
        return Variant(value.ToBool());
      case ParamType::Integer:
        return Variant(value.ToInteger());
      case ParamType::Long:
        return Variant(value.ToLong());
      default:
        break;
    }
  } catch (const ComError& error) {
    // A failed conversion is the caller's mistake, so the ComError becomes a UsageError; left as
    // it is, RunCallAs would report it as an error of the called method.
    throw UsageError(where + ": " + Shorten(json) + " does not convert to " + std::string(ParamTypeName(param.type)) +
                     " (" + error.HexNumber() + (error.description().empty() ? "" : " " + error.description()) + ")");
  }
  return value;
}

// Null is treated by declared type: a scalar refuses it, a Variant takes it as Null, an optional
// Dictionary or Recordset becomes a default Variant, and a Vector refuses it because it is not an
// array.
Variant ConvertArgument(const MethodEntry& method, const ParamEntry& param, const Json& json) {
  const std::string where = param.name;
  switch (param.type) {
    case ParamType::String:
    case ParamType::Boolean:
    case ParamType::Integer:
    case ParamType::Long:
      return ConvertScalar(method, param, json);
    case ParamType::Variant:
      return FromJson(json, where);
    case ParamType::Dictionary:
      // A null for a required Dictionary falls through to DictionaryFromJson, which refuses it as
      // no object.
      if (json.is_null() && param.optional) return Variant();
      return Variant(DictionaryFromJson(json, where));
    case ParamType::Vector:
      return Variant(VectorFromJson(json, where));
    case ParamType::Recordset:
      if (json.is_null() && param.optional) return Variant();
      return Variant(RecordsetFromJson(json, where));
    case ParamType::Connection:
      break;
  }
  throw UsageError(where + ": a connection cannot be passed from JSON; the host opens it");
}

// The pointer leads into args and holds only as long as args is alive and unchanged. Null means
// the key is absent, while a key with a JSON null gives a pointer to that null.
const Json* FindArgument(const Json& args, std::string_view name) {
  if (!args.is_object()) return nullptr;
  for (const auto& [key, value] : args.items()) {
    if (foundation::EqualsNoCase(key, name)) return &value;
  }
  return nullptr;
}

}  // namespace

// Drops the library prefix if there is one and splits the rest at its first dot, so "A.B.C" is
// looked up as method "B.C" of class "A". The reference returned is to the method table's own
// entry.
const MethodEntry& ResolveMethod(std::string_view target) {
  std::string_view rest = target;
  constexpr std::string_view kLibrary = "davuzEvoro.";
  // The prefix includes its dot and must be followed by something. A target that is only the
  // prefix is left whole and fails the test below, because its dot is the last character.
  if (rest.size() > kLibrary.size() && foundation::EqualsNoCase(rest.substr(0, kLibrary.size()), kLibrary)) {
    rest.remove_prefix(kLibrary.size());
  }
  const auto dot = rest.find('.');
  if (dot == std::string_view::npos || dot == 0 || dot + 1 == rest.size()) {
    throw UsageError("\"" + std::string(target) + "\" is no Class.Method (for example NewBillCheck.SaveCheckinfo)");
  }
  const std::string_view class_name = rest.substr(0, dot);
  const std::string_view method_name = rest.substr(dot + 1);
  // The class is tested before the method so that the message can say which of the two names is
  // wrong.
  if (!IsPublicClass(class_name)) {
    throw UsageError("unknown class \"" + std::string(class_name) +
                     "\" (the public classes are CheckInfos, clsCheckInfo and NewBillCheck)");
  }
  const MethodEntry* method = FindMethod(class_name, method_name);
  if (method == nullptr) {
    throw UsageError("unknown method \"" + std::string(method_name) + "\" of class " + std::string(class_name));
  }
  return *method;
}

// Works in two passes: the first checks the keys the caller gave, the second walks the declared
// parameters. The result therefore has one value per parameter in declared order, which
// CallForValues relies on when it pairs values with parameters by index.
std::vector<Variant> ConvertArguments(const MethodEntry& method, const Json& args, const CallEnvironment& env) {
  const std::string method_name = method.class_name + "." + method.method_name;
  if (!args.is_null() && !args.is_object()) {
    throw UsageError("the arguments of " + method_name + " are a JSON object keyed by parameter name, got " +
                     KindOfJson(args));
  }
  // Every key must name a parameter the caller supplies, once.
  if (args.is_object()) {
    // JSON keeps "Arp" and "arp" as two keys, but both name one parameter. Remembering the matched
    // entries exposes the second one, which FindArgument would otherwise pass over silently.
    std::vector<const ParamEntry*> given;
    for (const auto& [key, value] : args.items()) {
      const ParamEntry* match = nullptr;
      for (const auto& param : method.params) {
        if (foundation::EqualsNoCase(param.name, key)) match = &param;
      }
      if (match != nullptr && std::find(given.begin(), given.end(), match) != given.end()) {
        throw UsageError("argument " + match->name + " is given twice (names ignore letter case)");
      }
      given.push_back(match);
      if (match == nullptr) {
        throw UsageError(method_name + " has no parameter \"" + key + "\" (its parameters: " + ParamList(method) + ")");
      }
      // The second pass does not look up parameters the host supplies, so without this test and
      // the next a caller's value for one would be dropped without a word.
      if (match->source == ArgSource::Sdsn) {
        throw UsageError("sdsn is built by the host; append to it with --sdsn instead of passing it");
      }
      if (match->source == ArgSource::Connection) {
        throw UsageError(match->name + " is a connection the host opens on the ledger; do not pass it");
      }
    }
  }
  std::vector<Variant> values;
  values.reserve(method.params.size());
  for (const auto& param : method.params) {
    switch (param.source) {
      case ArgSource::Sdsn:
        values.emplace_back(env.sdsn);
        continue;
      case ArgSource::Connection:
        // Calling an empty std::function throws bad_function_call, which RunCallAs would report as
        // a component error; this test makes it a usage error instead.
        if (!env.open_connection) throw UsageError(method_name + " needs a connection this host cannot open");
        // The connection is opened while later parameters are still unconverted. If one of those
        // fails, the vector is destroyed and its reference to the connection goes with it.
        values.emplace_back(env.open_connection());
        continue;
      case ArgSource::Caller:
        break;
    }
    const Json* json = FindArgument(args, param.name);
    // Only an absent key takes the default value; a key given as null goes on to ConvertArgument
    // and its rules for null.
    if (json == nullptr) {
      if (!param.optional) {
        throw UsageError("missing argument " + param.name + " (" + std::string(ParamTypeName(param.type)) + ") of " +
                         method_name);
      }
      values.push_back(param.default_value);
      continue;
    }
    values.push_back(ConvertArgument(method, param, *json));
  }
  return values;
}

// All arguments are converted before the method is invoked, so a UsageError from the conversion
// means that the method has not run.
CallValues CallForValues(const MethodEntry& method, const Json& args, const CallEnvironment& env) {
  std::vector<Variant> values = ConvertArguments(method, args, env);
  if (!method.invoke) {
    throw UsageError(method.class_name + "." + method.method_name + " has no call behind it in this host");
  }
  CallValues answer;
  answer.result = method.invoke(values, env.context.get());
  // The by-reference values are read from the same vector the method was invoked with. The second
  // bound keeps the index inside that vector should its length differ from the parameter list.
  for (size_t index = 0; index < method.params.size() && index < values.size(); ++index) {
    const auto& param = method.params[index];
    // Parameters the host filled stay out of the answer even if they are by reference. Moving is
    // fine because each value is read once and the vector ends with this function.
    if (param.by_ref && param.source == ArgSource::Caller) answer.byref.emplace_back(param.name, std::move(values[index]));
  }
  return answer;
}

Json CallByName(const MethodEntry& method, const Json& args, const CallEnvironment& env) {
  const CallValues values = CallForValues(method, args, env);
  // Both keys are present in each answer, so a call with an empty result and no by-reference
  // arguments gives {"result": null, "byref": {}}.
  Json output = Json::object();
  output["result"] = ToJson(values.result);
  Json byref = Json::object();
  for (const auto& [name, value] : values.byref) byref[name] = ToJson(value);
  output["byref"] = std::move(byref);
  return output;
}

// Checks the top-level keys and the keys of objects directly below them. With {"strSort": " ",
// "props": {"sFilter": "x"}} the blank sort is skipped and the answer is "props.sFilter".
std::vector<std::string> SqlFragmentsGiven(const Json& args) {
  std::vector<std::string> names;
  if (!args.is_object()) return names;
  // Null and blank text count as not given; any other value counts, a number or an object
  // included.
  const auto not_blank = [](const Json& value) {
    return !value.is_null() &&
           !(value.is_string() && foundation::TrimBlanks(value.get_ref<const std::string&>()).empty());
  };
  for (const auto& [key, value] : args.items()) {
    if (IsSqlFragmentName(key)) {
      if (not_blank(value)) names.push_back(key);
      continue;
    }
    // A Dictionary argument (prop, props) may carry a fragment under its own key.
    if (!value.is_object()) continue;
    for (const auto& [inner_key, inner_value] : value.items()) {
      if (IsSqlFragmentName(inner_key) && not_blank(inner_value)) names.push_back(key + "." + inner_key);
    }
  }
  return names;
}

// Reads the raw arguments, so it needs no prior ConvertArguments. A Boolean arp parameter outranks
// what a Dictionary argument says, whatever their order.
std::string SideSubId(const MethodEntry& method, const Json& args) {
  for (const auto& param : method.params) {
    const Json* json = FindArgument(args, param.name);
    if (json == nullptr) continue;
    if (foundation::EqualsNoCase(param.name, "arp") && param.type == ParamType::Boolean) {
      try {
        // Uses the conversion of the real call, so a number or text given for arp yields the same
        // side the method will see.
        return ConvertScalar(method, param, *json).ToBool() ? "AR" : "AP";
      } catch (const UsageError&) {
        return "AR";  // the conversion error is reported when the arguments are converted
      }
    }
  }
  // "First" follows the declared order of the parameters, not the order of the JSON keys; an
  // argument that is absent or no object is passed over.
  for (const auto& param : method.params) {
    const Json* json = FindArgument(args, param.name);
    if (json == nullptr || !json->is_object()) continue;
    for (const auto& [key, value] : json->items()) {
      // The first key with a value of a fitting type decides, so {"FRP": 0} gives "AP"; a bArp
      // that is not a Boolean is passed over.
      if (foundation::EqualsNoCase(key, "bArp") && value.is_boolean()) return value.get<bool>() ? "AR" : "AP";
      if (foundation::EqualsNoCase(key, "FRP") && value.is_number()) return value.get<double>() != 0 ? "AR" : "AP";
      if (foundation::EqualsNoCase(key, "FRP") && value.is_boolean()) return value.get<bool>() ? "AR" : "AP";
    }
    break;  // only the first Dictionary argument tells the side
  }
  return "AR";
}

namespace {

// The handlers are tried from top to bottom, so the general std::exception has to stay last or it
// could take errors that need their own exit code.
CallOutcome RunCallAs(const MethodEntry& method, const Json& args, const CallEnvironment& env, bool keep_values) {
  CallOutcome outcome;
  try {
    if (keep_values) {
      // If the call throws, this assignment does not happen and values stays unset, which is how
      // WriteOutcome knows to print the error from output.
      outcome.values = CallForValues(method, args, env);
    } else {
      outcome.output = CallByName(method, args, env);
    }
  } catch (const UsageError& error) {
    outcome.exit_code = kExitUsage;
    outcome.usage_message = error.what();
    outcome.output = nullptr;
  } catch (const ComError& error) {
    outcome.exit_code = kExitComError;
    outcome.output = ErrorToJson(error);
  } catch (const std::exception& error) {
    // Whatever else escapes a method is reported in the same form, as the platform reports an
    // unexpected failure: unspecified error, the host as its source.
    outcome.exit_code = kExitComError;
    outcome.output = ErrorToJson(ComError(foundation::Hr(0x80004005), "davuz", error.what()));
  }
  return outcome;
}

}  // namespace

CallOutcome RunCall(const MethodEntry& method, const Json& args, const CallEnvironment& env) {
  return RunCallAs(method, args, env, false);
}

CallOutcome RunCallForValues(const MethodEntry& method, const Json& args, const CallEnvironment& env) {
  return RunCallAs(method, args, env, true);
}

// Values are set only for a finished RunCallForValues. For a usage error output is null and prints
// as "null"; the text to show is in usage_message.
void WriteOutcome(const CallOutcome& outcome, const TextSink& sink) {
  if (outcome.values) {
    WriteReadableAnswer(outcome.values->result, outcome.values->byref, sink);
  } else {
    sink(DumpReadable(outcome.output));
  }
}

}  // namespace davuz::host
