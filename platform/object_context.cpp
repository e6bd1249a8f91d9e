// The object context: the vote and transaction of one object, and creation of further
// objects inside it through the registry.
#include "platform/object_context.h"

#include "platform/component.h"

namespace davuz::platform {

ObjectContext::ObjectContext(TransactionAttribute attribute, std::shared_ptr<Transaction> transaction, bool is_root)
    : attribute_(attribute), transaction_(std::move(transaction)), is_root_(is_root && transaction_ != nullptr) {}

foundation::ObjectPtr ObjectContext::CreateInstance(std::string_view prog_id) const {
  return ComponentRegistry::Instance().CreateInstance(prog_id, *this);
}

}  // namespace davuz::platform
