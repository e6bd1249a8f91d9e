// The checker keys of the record-making methods, filled with or checked against the caller.
#include "apps/davuzd/checker_identity.h"

#include <array>
#include <string_view>

#include "foundation/text.h"

namespace davuz::service {
namespace {

/// Where a method carries its checker: the argument, and the key inside it (inside each row when
/// the argument is a list of rows).
struct CheckerKey {
  std::string_view class_name;
  std::string_view method_name;
  std::string_view argument;
  std::string_view key;
};

constexpr std::array kCheckerKeys{
    CheckerKey{"NewBillCheck", "SaveCheckinfo", "vctBill", "FChecker"},
    CheckerKey{"clsCheckInfo", "SaveCheckinfo", "propBill", "FChecker"},
    CheckerKey{"NewBillCheck", "SaveCheckByNumber", "propBill", "FChecker"},
    CheckerKey{"NewBillCheck", "DoAutocheck", "prop", "UserID"},
};

host::Json* FindKey(host::Json& object, std::string_view key) {
  for (auto& [name, value] : object.items()) {
    if (foundation::EqualsNoCase(name, key)) return &value;
  }
  return nullptr;
}

/// The user a checker value names: a number, or digits in text; anything else names nobody.
std::optional<long long> NamedUser(const host::Json& value) {
  if (value.is_number_integer()) return value.get<long long>();
  if (value.is_string()) {
    const std::string_view text = foundation::TrimBlanks(value.get_ref<const std::string&>());
    if (text.empty() || text.size() > 18 || text.find_first_not_of("0123456789") != std::string_view::npos) {
      return std::nullopt;
    }
    return std::stoll(std::string(text));
  }
  return std::nullopt;
}

/// Fills or checks one object's checker key; the refusal text when it names someone else.
std::optional<std::string> StampObject(host::Json& object, const CheckerKey& where, int user_id, bool trusted,
                                       const std::string& label) {
  if (!object.is_object()) return std::nullopt;  // the argument conversion reports the shape
  host::Json* value = FindKey(object, where.key);
  if (value == nullptr || value->is_null() ||
      (value->is_string() && foundation::TrimBlanks(value->get_ref<const std::string&>()).empty())) {
    if (value != nullptr) {
      *value = user_id;
    } else {
      object[std::string(where.key)] = user_id;
    }
    return std::nullopt;
  }
  if (trusted) return std::nullopt;
  const std::optional<long long> named = NamedUser(*value);
  if (named && *named == user_id) return std::nullopt;
  return label + " names another user than the caller (" + std::to_string(user_id) +
         "); a verification is recorded under the user whose token made it";
}

}  // namespace

std::optional<std::string> StampChecker(const std::string& class_name, const std::string& method_name,
                                        host::Json& args, int user_id, bool trusted) {
  if (!args.is_object()) return std::nullopt;
  for (const CheckerKey& where : kCheckerKeys) {
    if (!foundation::EqualsNoCase(class_name, where.class_name) ||
        !foundation::EqualsNoCase(method_name, where.method_name))
      continue;
    host::Json* argument = FindKey(args, where.argument);
    if (argument == nullptr) continue;
    const std::string label = std::string(where.argument) + "." + std::string(where.key);
    if (argument->is_array()) {
      for (size_t row = 0; row < argument->size(); ++row) {
        if (auto refusal = StampObject((*argument)[row], where, user_id, trusted,
                                       std::string(where.argument) + "[" + std::to_string(row) + "]." +
                                           std::string(where.key))) {
          return refusal;
        }
      }
    } else if (auto refusal = StampObject(*argument, where, user_id, trusted, label)) {
      return refusal;
    }
  }
  return std::nullopt;
}

}  // namespace davuz::service
