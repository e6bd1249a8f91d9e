// Function-right checks through the security component, the item-right fragments that narrow
// listings to the partners, departments and employees granted to the user, and the row-access
// filter of the row-access component.
#include "services/rights.h"

#include <cctype>
#include <exception>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <tuple>
#include <utility>

#include "db/connection.h"
#include "foundation/text.h"
#include "foundation/vocabulary.h"
#include "frame/data_source.h"
#include "ledger/codes.h"
#include "outside/data_access.h"
#include "outside/security_info.h"
#include "outside/system_profile.h"
#include "platform/component_registry.h"
#include "platform/object_context.h"
#include "services/subsystem_tests.h"

namespace davuz::services {
namespace {

// BuildItemRightFilter writes this mark out literally in its fragments and replaces it as its last
// step; the constant and the literals must stay the same text.
constexpr const char* kAliasMark = "##tAlias##";

/// What the security component and the user tables answered about the calling user during one
/// call, so that the checks and filters of the call ask each question once. It lives with the
/// call's data source: the next call asks afresh and sees rights changed in between. Only
/// answers are kept: a refusal is asked again, and raises again.
struct UserRightsMemo {
  std::optional<int16_t> user_id;
  std::optional<bool> administrator;
  std::optional<bool> item_rights_disabled;
  std::map<std::pair<int32_t, int32_t>, int32_t> class_rights;  ///< (user, item class) -> right
  std::set<std::tuple<int32_t, int32_t, int32_t>> granted;     ///< (subsystem, kind, mask)
};

UserRightsMemo& Memo(const frame::CDataSource& data_source) { return data_source.CallMemo<UserRightsMemo>(); }

/// A context in the call's transaction: the objects made through it read and write with the
/// call, as the objects a component creates through its own context do.
platform::ObjectContext CallContext(const frame::CDataSource& data_source) {
  return platform::ObjectContext(platform::TransactionAttribute::Supported, data_source.Transaction(), false);
}

std::shared_ptr<outside::SecurityInfoComponent> Security(const frame::CDataSource& data_source) {
  return CallContext(data_source).CreateInstanceAs<outside::SecurityInfoComponent>(
      outside::kSecurityInfoProgId);
}

const std::string& Props(const frame::CDataSource& data_source) { return data_source.ParseObject()->PropsString(); }

// -1 stands for all partner classes together, where GrantedItemSet tests a class list instead of a
// single type.
bool IsPartnerClass(int32_t type_id) { return type_id == 1 || type_id == 8 || type_id == -1; }

std::string ReplaceAll(std::string text, std::string_view mark, std::string_view with) {
  // The search goes on behind the inserted text, so a replacement that contains the mark cannot
  // cause an endless loop. The mark itself must not be empty.
  for (size_t pos = text.find(mark); pos != std::string::npos; pos = text.find(mark, pos + with.size())) {
    text.replace(pos, mark.size(), with);
  }
  return text;
}

/// A class id written after the "FItemClassAR"/"FItemClassAP" prefix: whole digits only, so
/// that an option key that names no class never reaches the statement.
bool IsClassId(std::string_view text) {
  // One leading minus is allowed, then 1 to 9 digits, which keeps the value within 32 bits. "-12"
  // passes; "-", "1a" and a ten-digit text do not.
  if (!text.empty() && text.front() == '-') text.remove_prefix(1);
  if (text.empty() || text.size() > 9) return false;
  for (char ch : text) {
    if (!std::isdigit(static_cast<unsigned char>(ch))) return false;
  }
  return true;
}

/// The extra partner classes of the calling side from the options component.
std::vector<std::string> ExtraPartnerClasses(const frame::CDataSource& data_source, bool receivable) {
  auto profile = CallContext(data_source).CreateInstanceAs<outside::SystemProfileComponent>(
      outside::kSystemProfileProgId);
  const std::string filter =
      std::string(" FKey like ") + (receivable ? "'FItemClassAR%' " : "'FItemClassAP%' ");
  foundation::RecordsetPtr rs = profile->getlist(Props(data_source), filter);
  std::vector<std::string> classes;
  constexpr size_t kPrefixLength = 12;  // "FItemClassAR"
  for (rs->MoveFirst(); rs->IsOpen() && !rs->IsEOF(); rs->MoveNext()) {
    const Variant& key = rs->Value("FKey");
    if (key.IsNull()) continue;
    const std::string text = key.ToString();
    if (text.size() <= kPrefixLength) continue;
    const std::string id(foundation::TrimBlanks(std::string_view(text).substr(kPrefixLength)));
    if (IsClassId(id)) classes.push_back(id);
  }
  rs->Close();
  return classes;
}

foundation::DictionaryPtr EmptyAccess() {
  auto result = Dictionary::Create();
  result->Set("NeedAccess", false);
  result->Set("From", "");
  result->Set("Where", "");
  return result;
}

}  // namespace

int16_t CurrentUserID(frame::CDataSource& data_source) {
  std::optional<int16_t>& known = Memo(data_source).user_id;
  if (!known) known = Security(data_source)->GetCurrentUserID(Props(data_source));
  return *known;
}

bool UserIsAdministrator(frame::CDataSource& data_source) {
  std::optional<bool>& known = Memo(data_source).administrator;
  if (!known) known = Security(data_source)->IsAdministrator(Props(data_source));
  return *known;
}

void CheckFunctionRight(frame::CDataSource& data_source, int32_t subsystem_id, int32_t object_type, int32_t mask,
                        std::string_view caller) {
  const auto question = std::make_tuple(subsystem_id, object_type, mask);
  if (Memo(data_source).granted.count(question) != 0) return;
  const bool granted =
      Security(data_source)->AccessCheck(Props(data_source), subsystem_id, object_type, mask, true, caller);
  if (granted) Memo(data_source).granted.insert(question);
  // Asked to raise, a security component that answers false instead still means "no right".
  if (!granted) {
    throw ComError(outside::kErrAccessDenied, std::string(caller),
                   "Access denied: the right " + outside::RightName(mask) + " of subsystem " +
                       std::to_string(subsystem_id) + " is missing");
  }
}

void CheckRightByType(frame::CDataSource& data_source, bool bArp, int16_t iCheckType, std::string_view operation) {
  const int32_t mask = ledger::RightOfKind(iCheckType);
  if (mask == 0) return;
  CheckFunctionRight(data_source, ledger::RightObjectOfSide(bArp), ledger::RightObjectKind, mask, operation);
}

bool ItemRightsDisabled(frame::CDataSource& data_source) {
  if (const std::optional<bool>& known = Memo(data_source).item_rights_disabled) return *known;
  const int16_t user_id = CurrentUserID(data_source);
  db::ConnectionPtr connection = data_source.Connection();
  connection->SetCommandTimeout(0);
  foundation::RecordsetPtr rs =
      connection->Execute("Select FDataVokeType From t_user Where FUserID =" + std::to_string(user_id));
  bool disabled = true;
  if (rs->IsOpen() && !rs->IsEOF() && !rs->Value(0).IsNull()) {
    const int32_t type = rs->Value(0).ToLong();
    disabled = !(type == 1 || type == 3 || type == 5 || type == 7);
  }
  rs->Close();
  connection->Close();
  Memo(data_source).item_rights_disabled = disabled;
  return disabled;
}

int32_t GetItemClassRight(frame::CDataSource& data_source, int32_t user_id, int32_t item_class_id) {
  const auto question = std::make_pair(user_id, item_class_id);
  std::map<std::pair<int32_t, int32_t>, int32_t>& known = Memo(data_source).class_rights;
  if (const auto found = known.find(question); found != known.end()) return found->second;
  db::ConnectionPtr connection = data_source.Connection();
  foundation::RecordsetPtr rs =
      connection->Execute(std::string("Select FUserItemClassRight From t_UserItemClassRight ") + " Where FUserID =" +
                          std::to_string(user_id) + " and FItemClassID=" + std::to_string(item_class_id));
  int32_t right = 0;
  if (rs->IsOpen() && !rs->IsEOF() && !rs->Value(0).IsNull()) right = rs->Value(0).ToLong();
  rs->Close();
  connection->Close();
  known[question] = right;
  return right;
}

std::string PartnerClassList(const std::vector<std::string>& extra_classes) {
  // The list always starts with these four classes; extra classes 3001 and 3002 give
  // "(1,8,2,3,3001,3002 ) ". The ids go in as they are, and ExtraPartnerClasses has already
  // limited them to digits with an optional minus.
  std::string list = "(1,8,2,3";
  for (const std::string& item_class : extra_classes) list += "," + item_class;
  return list + " ) ";
}

// Without the number-prefix rule:
//   ( select FItemID from t_ItemRight where <type> and ( FUserID IN (<groups of U>) OR FUserID=U) )
// With it, every item of the same class whose number begins with a granted item's number:
//   ( select t1.FItemID from t_Item t1, (<granted of U>) t2, t_Item t3
//     where t1.FNumber like t3.FNumber+'%' and t2.FItemID=t3.FItemID and t1.FItemClassID=t3.FItemClassID )
std::string GrantedItemSet(int32_t FTypeID, const ItemRightFacts& facts, bool join_form) {
  // For type -1 the caller must have filled `class_list`, because it directly follows "in"; for
  // other types it is not read.
  const std::string type_condition =
      FTypeID == -1 ? "  FTypeID in" + facts.class_list : "  FTypeID=" + std::to_string(FTypeID);
  const std::string user = std::to_string(facts.user_id);
  std::string set = " ( ";
  // t2 holds the granted ids, t3 their item rows and t1 the items reached through them. A grant on
  // number "01" also covers "01.02", and the class comparison at the end keeps equal numbers of
  // another class out.
  if ((facts.class_right & kItemRightByNumberPrefix) != 0) {
    set += "select t1.FItemID from t_Item t1,";
    set += " (Select FItemID From t_ItemRight where " + type_condition +
           " And (FUserID IN (Select FGroupID From t_Group Where FGroupID <> 0 And FUserID=" + user +
           " ) OR FUserID=" + user + ") ";
    set += ")  t2,t_Item t3  ";
    set += "  where t1.FNumber like t3.FNumber+'%' ";
    set += " and t2.FItemID =t3.FItemID  ";
    set += " and t1.FItemClassID=t3.FItemClassID ";
  } else {
    set += "select FItemID from t_ItemRight ";
    // A grant counts when it is made to the user or to a group the user belongs to; group 0 is
    // left out.
    set += " where " + type_condition +
           " and ( FUserID IN (Select FGroupID From t_Group Where FGroupID <> 0 And FUserID=" + user +
           " ) OR FUserID=" + user + ") ";
  }
  // Documents without a department or employee (0, -1) stay visible in the join form.
  if (join_form && !IsPartnerClass(FTypeID)) {
    // An inner join would drop these documents, so both values are added to the set. UNION removes
    // duplicates, so each comes once however many rows t_rpbilldeal has. The other form reaches
    // the same documents with its "<=0" conditions.
    set += " union select 0  from t_rpbilldeal ";
    set += " union select -1 from t_rpbilldeal ";
  }
  return set + " ) ";
}

std::string BuildItemRightFilter(int32_t FTypeID, std::string_view alias, bool alternative,
                                 uint8_t partner_column, bool join_form, const ItemRightFacts& facts) {
  const bool partner = IsPartnerClass(FTypeID);
  // Empty text means that no condition is added, so types other than the partner classes, 2 and 3
  // are not narrowed here.
  if (!partner && FTypeID != 2 && FTypeID != 3) return std::string();
  // Partner columns 0 and 1 name FCustomer and FShower; higher numbers have no column and give no
  // condition. The alternative form of the payable side uses FVendor and ignores the number.
  if (partner && !(alternative && !facts.receivable) && partner_column > 1) return std::string();
  const std::string set = GrantedItemSet(FTypeID, facts, join_form);
  std::string text;
  if (join_form) {
    std::string column;
    if (partner) {
      if (alternative && !facts.receivable) {
        column = "##tAlias##.FVendor ";
      } else {
        column = partner_column == 0 ? "##tAlias##.FCustomer " : "##tAlias##.FShower ";
      }
    } else if (FTypeID == 2) {
      column = "##tAlias##.FDepartment ";
    } else {
      column = alternative && facts.receivable ? "##tAlias##.FSalerGroup " : "##tAlias##.FEmployee ";
    }
    // Each type gets its own alias, so joins for several types can stand in one statement: type 2
    // gives rt3 and type 8 gives rt9. Adding 1 turns type -1 into rt0, where "rt-1" would not be a
    // valid name.
    const std::string join_alias = "rt" + std::to_string(FTypeID + 1);
    text = " inner join " + set + " " + join_alias + " on " + join_alias + ".FItemID=" + column;
  } else if (partner) {
    if (alternative && !facts.receivable) {
      text = " and  ##tAlias##.FVendor in" + set;
    } else if (partner_column == 0) {
      text = " and  ##tAlias##.FCustomer in" + set;
    } else {
      // The person in FShower decides when there is one; otherwise FForeHander is tested against
      // the granted items.
      text = " and  (case when ##tAlias##.FShower>0 then ##tAlias##.FShower else ##tAlias##.FForeHander end) in" + set;
    }
  } else if (FTypeID == 2) {
    // Zero or a negative number means no department, and such documents stay visible. The
    // parentheses keep the OR from loosening the conditions around the fragment.
    text = " and (##tAlias##.FDepartment in " + set + " or ##tAlias##.FDepartment<=0 ) ";
  } else if (alternative && facts.receivable) {
    text = " and (##tAlias##.FSalerGroup in " + set + " or ##tAlias##.FSalerGroup<=0 ) ";
  } else {
    text = " and (##tAlias##.FEmployee in " + set + " or ##tAlias##.FEmployee<=0 ) ";
  }
  // With alias "v", "##tAlias##.FVendor" becomes "v.FVendor".
  return ReplaceAll(std::move(text), kAliasMark, alias);
}

std::string GetItemRightFilter(frame::CDataSource& data_source, int32_t FTypeID, std::string_view alias,
                               bool alternative, uint8_t partner_column, bool join_form) {
  if (UserIsAdministrator(data_source) || ItemRightsDisabled(data_source) || FTypeID == 0 ||
      foundation::TrimBlanks(alias).empty()) {
    return std::string();
  }
  ItemRightFacts facts;
  // Only the partner classes and the alternative columns depend on the calling side.
  if (FTypeID == -1 || alternative) facts.receivable = IsReceivableSub(*data_source.ParseObject());
  if (FTypeID == -1) facts.class_list = PartnerClassList(ExtraPartnerClasses(data_source, facts.receivable));
  const int32_t item_class = FTypeID == -1 ? (facts.receivable ? 1 : 8) : FTypeID;
  facts.user_id = CurrentUserID(data_source);
  facts.class_right = GetItemClassRight(data_source, facts.user_id, item_class);
  return BuildItemRightFilter(FTypeID, alias, alternative, partner_column, join_form, facts);
}

bool GetAccessFilter(frame::CDataSource& data_source, const foundation::VectorPtr& tables,
                     const foundation::VectorPtr& fields, foundation::DictionaryPtr& result, bool join_form) {
  result = EmptyAccess();
  bool restricted = false;
  try {
    const int16_t user_id = CurrentUserID(data_source);
    auto access = platform::ComponentRegistry::Instance().CreateObjectAs<outside::DataAccessComponent>(
        outside::kDataAccessProgId);
    if (!access->IsUsed(Props(data_source), user_id)) return true;
    restricted = true;
    foundation::DictionaryPtr info;
    if (tables && tables->Count() > 0) info = access->GetRowAccessInfo2(Props(data_source), user_id, *tables);
    if (fields && fields->Count() > 0) {
      foundation::DictionaryPtr made =
          join_form ? access->GetAccessDataSQL(*fields, info) : access->GetAccessDataSQL2(*fields, info);
      if (made) {
        made->Set("NeedAccess", !made->Value("From").IsBlank() && !made->Value("Where").IsBlank());
        result = made;
      }
    }
    return true;
  } catch (const std::exception&) {
    // A user whom rules restrict sees nothing when the rules cannot be written.
    if (restricted) {
      result = EmptyAccess();
      result->Set("NeedAccess", true);
      result->Set("Where", "1=0");
    }
    return false;
  }
}

RowAccess RowAccessOf(frame::CDataSource& data_source, const std::vector<const char*>& tables,
                      const std::vector<AccessJoin>& joins) {
  foundation::VectorPtr table_items = Vector::Create();
  for (const char* table : tables) {
    foundation::DictionaryPtr item = Dictionary::Create();
    item->Set("Table", table);
    table_items->Add(item);
  }
  foundation::VectorPtr field_items = Vector::Create();
  for (const AccessJoin& join : joins) {
    foundation::DictionaryPtr item = Dictionary::Create();
    item->Set("DataTable", join.data_table);
    item->Set("DataTableAs", join.data_alias);
    item->Set("DataCol", join.data_column);
    item->Set("BillTableAs", join.bill_alias);
    item->Set("BillCol", join.bill_column);
    field_items->Add(item);
  }
  foundation::DictionaryPtr result;
  GetAccessFilter(data_source, table_items, field_items, result, true);
  RowAccess access;
  if (!result) return access;
  access.need_access = result->Value("NeedAccess").ToBool();
  access.from = result->Value("From").IsBlank() ? std::string() : result->Value("From").ToString();
  access.where = result->Value("Where").IsBlank() ? std::string() : result->Value("Where").ToString();
  return access;
}

}  // namespace davuz::services
