// The default-account service of "qzbArpAmountcheck.clsPublic": the account that a document
// made by a verification books to, by item class, business partner and class type.
#pragma once

#include <cstdint>
#include <memory>
#include <string_view>

#include "platform/component.h"
#include "platform/transaction.h"

namespace davuz::outside {

/// ProgID of the ledger's public service component. The registry ignores letter case, so the
/// allocation service "qzbArpAmountCheck.clsPublic" is the same class: one component must
/// offer both interfaces.
inline constexpr const char* kArpPublicProgId = "qzbArpAmountcheck.clsPublic";

/// The default-account call of the public service component. Kept apart from Component so that
/// the one registered class can also carry the allocation interface.
class DefaultAccountService {
 public:
  virtual ~DefaultAccountService() = default;
  /// The default account for documents of `class_type_id` of partner `item_id` of item class
  /// `item_class_id`; 0 when none is set.
  virtual int32_t GetDefaultAcctID(std::string_view props, int32_t item_class_id,
                                   int32_t item_id, int32_t class_type_id) = 0;
};

/// The lookup behind the default component, for a combined public service class to reuse:
/// t_rp_DefaultAccount (FItemClassID, FItemID, FClassTypeID, FAccountID) row of the partner,
/// else the row with FItemID 0 (the class type's account for every partner), else 0. Runs in
/// `transaction` when given.
int32_t LookUpDefaultAccount(std::string_view props, platform::Transaction* transaction,
                             int32_t item_class_id, int32_t item_id, int32_t class_type_id);

/// The default component: a Component with DefaultAccountService over LookUpDefaultAccount.
std::shared_ptr<platform::Component> CreateDefaultAccountComponent();

}  // namespace davuz::outside
