// The user's function rights and data rights as the listing and verification code needs them:
// checks through the security component, item-right fragments and row-access filters.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "foundation/vocabulary.h"

namespace davuz::frame {
class CDataSource;
}  // namespace davuz::frame

namespace davuz::services {

// Security, through "QZBBase.SecurityInfo" created in the call's transaction each time.

/// The calling user (the user of the property string); an unknown user is refused.
int16_t CurrentUserID(frame::CDataSource& data_source);
/// True when the calling user is an administrator.
bool UserIsAdministrator(frame::CDataSource& data_source);
/// Raises the security component's access-denied error when the calling user lacks `mask` on
/// subsystem `subsystem_id` (103 receivable, 112 payable) of permission kind `object_type`
/// (always 2). `caller` names the operation in the error ("NewBillCheck.GetList").
void CheckFunctionRight(frame::CDataSource& data_source, int32_t subsystem_id, int32_t object_type, int32_t mask,
                        std::string_view caller);
/// The function right of verification kind `iCheckType` on the side `bArp`, checked by the
/// security component for `operation`; kinds outside 0..6 are not checked. A missing right
/// raises the security component's access error.
void CheckRightByType(frame::CDataSource& data_source, bool bArp, int16_t iCheckType, std::string_view operation);

// Item (data) rights.

/// True when item rights do not apply to the calling user: no t_user row, or FDataVokeType
/// none of 1, 3, 5, 7.
bool ItemRightsDisabled(frame::CDataSource& data_source);
/// FUserItemClassRight of `user_id` for `item_class_id`, 0 when there is none.
int32_t GetItemClassRight(frame::CDataSource& data_source, int32_t user_id, int32_t item_class_id);

/// Bit of FUserItemClassRight: a granted group item also grants every item whose number
/// begins with the group item's number.
inline constexpr int32_t kItemRightByNumberPrefix = 4;

/// The restriction of a listing to the items granted to the calling user, for the document
/// table under `alias`: empty for administrators, users without item rights, class 0 or an
/// empty alias. `FTypeID` is the item class (1 customer, 8 supplier, 2 department, 3 employee;
/// -1 the partners of the calling subsystem with the extra partner classes of the options
/// "FItemClassAR..."/"FItemClassAP..."). `alternative` selects FVendor (payable side) or
/// FSalerGroup (receivable side); `partner_column` 0 FCustomer, 1 FShower. `join_form` gives
/// an inner join to put after the FROM part, otherwise a condition beginning " and ".
std::string GetItemRightFilter(frame::CDataSource& data_source, int32_t FTypeID, std::string_view alias,
                               bool alternative, uint8_t partner_column, bool join_form);

/// What GetItemRightFilter builds from, once the database has been asked.
struct ItemRightFacts {
  bool receivable = true;        ///< the calling subsystem is a receivable one
  int16_t user_id = 0;           ///< the calling user
  int32_t class_right = 0;       ///< GetItemClassRight of the user for the class read
  std::string class_list;        ///< for FTypeID -1: PartnerClassList of the extra classes
};

/// The class list of FTypeID -1: "(1,8,2,3" + ",<class>" per extra class + " ) ".
std::string PartnerClassList(const std::vector<std::string>& extra_classes);
/// The set of granted item ids, " ( select ... ) ", for class `FTypeID` (the class list for
/// -1); in join form departments and employees 0 and -1 are added to it.
std::string GrantedItemSet(int32_t FTypeID, const ItemRightFacts& facts, bool join_form);
/// The filter text of GetItemRightFilter for a user whom item rights restrict, with "##tAlias##"
/// replaced by `alias`; empty for classes and selectors that restrict nothing.
std::string BuildItemRightFilter(int32_t FTypeID, std::string_view alias, bool alternative,
                                 uint8_t partner_column, bool join_form, const ItemRightFacts& facts);

// Row access, through "QZBBase.DataAccess" created directly.

/// Asks the row-access component for the join and condition that restrict the calling user:
/// `result` becomes a Dictionary with "NeedAccess", "From" (to append after the FROM part) and
/// "Where" (to append after " and "). `tables`: items with "Table"; `fields`: items with
/// "DataTable", "DataTableAs", "DataCol", "BillTableAs", "BillCol"; `join_form` selects the
/// rule form (true: documents without an item stay visible). Never raises: a failure gives
/// false. A failure after the component said that rules restrict the user leaves a result that
/// shows nothing ("NeedAccess" true, "Where" "1=0") rather than one that shows everything.
bool GetAccessFilter(frame::CDataSource& data_source, const foundation::VectorPtr& tables,
                     const foundation::VectorPtr& fields, foundation::DictionaryPtr& result, bool join_form);

/// One column of the caller's document table joined to a table that row-access rules restrict.
struct AccessJoin {
  const char* data_table;   ///< "t_Department"
  const char* data_alias;   ///< "t11"
  const char* data_column;  ///< "FItemID"
  const char* bill_alias;   ///< the document table's alias in the caller's query: "b"
  const char* bill_column;  ///< "FDepartment"
};

/// The row-access restriction of the rules on `tables` joined by `joins`, in join form, as the
/// lists read it: "NeedAccess" and, when true, the "From" and "Where" texts. A failure that
/// leaves no answer restricts nothing; one that leaves an answer (show nothing) is used as it is.
struct RowAccess {
  bool need_access = false;
  std::string from;   ///< joins to put after the FROM part
  std::string where;  ///< condition to put after " and "
};
RowAccess RowAccessOf(frame::CDataSource& data_source, const std::vector<const char*>& tables,
                      const std::vector<AccessJoin>& joins);

}  // namespace davuz::services
