// The numbering and default-account wrappers: each outside object is made for one call and
// released after it, and any failure of it is answered with the fallback value.
#include "services/outside_services.h"

#include <exception>
#include <memory>

#include "outside/class_info.h"
#include "outside/default_account.h"
#include "platform/component.h"
#include "platform/component_registry.h"

namespace davuz::services {

// Calls two outside components and turns their exceptions into plain fallback values. GetBillNo
// makes its object straight from the registry and must attach a context by hand to share the
// caller's transaction, while GetDefaultAcctID creates its object through the context it is given.
// Both do creation, type conversion and call inside one try block, so a failure at any of these
// steps ends the same way.
std::string GetBillNo(std::string_view props, std::string_view class_type_id,
                      std::string_view bill_no, bool preview, bool take,
                      const platform::ObjectContext* caller) {
  try {
    auto& registry = platform::ComponentRegistry::Instance();
    auto object = registry.CreateObject(outside::kClassInfoProgId);
    if (caller != nullptr && caller->IsInTransaction()) {
      // This must come before the numbering call, which otherwise would run outside the caller's
      // transaction.
      object->AttachContext(std::make_shared<platform::ObjectContext>(
                                platform::TransactionAttribute::Supported, caller->transaction(),
                                false),
                            object->ProgId());
    }
    auto numbering =
        platform::ComponentRegistry::Cast<outside::ClassInfoComponent>(object, outside::kClassInfoProgId);
    return numbering->GetBillNo(props, class_type_id, bill_no, preview, take);
  } catch (const std::exception&) {
    return std::string();
  }
}

int32_t GetDefaultAcctID(const platform::ObjectContext& context, std::string_view props,
                         int32_t item_class_id, int32_t item_id, int32_t class_type_id) {
  try {
    auto object = platform::ComponentRegistry::Instance().CreateInstance(outside::kArpPublicProgId, context);
    auto accounts = std::dynamic_pointer_cast<outside::DefaultAccountService>(object);
    // An object of another type casts to null and counts as a failure; the caller cannot tell this
    // 0 from a 0 the service itself returns.
    if (!accounts) return 0;
    return accounts->GetDefaultAcctID(props, item_class_id, item_id, class_type_id);
  } catch (const std::exception&) {
    return 0;
  }
}

}  // namespace davuz::services
