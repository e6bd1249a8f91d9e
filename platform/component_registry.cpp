// The component registry: creation by ProgID with the transaction each class's attribute
// gives it, the way the application server activates objects.
#include "platform/component_registry.h"

#include <cstdint>
#include <mutex>

#include "platform/component.h"

namespace davuz::platform {

// Keeps the process-wide map from ProgID to component class and builds objects from it.
// Registration puts in a whole immutable entry under the exclusive lock; lookups take the shared
// lock and hand out a shared pointer, so a class that is replaced meanwhile stays alive for a
// creation still using it. CreateObject and CreateInstance both end in Create and differ only in
// whether a parent context offers a transaction to join. ScopedRegistration saves a class with
// Find and puts it back with Register.
ComponentRegistry& ComponentRegistry::Instance() {
  static ComponentRegistry registry;
  return registry;
}

void ComponentRegistry::Register(std::string_view prog_id, TransactionAttribute attribute, ComponentFactory factory) {
  Register(ComponentClass{std::string(prog_id), attribute, std::move(factory)});
}

size_t ComponentRegistry::NoCaseHash::operator()(std::string_view prog_id) const noexcept {
  // FNV-1a over the bytes with bit 0x20 set: an upper-case letter hashes as its lower case
  // (a few other bytes share a value too, which only the comparison tells apart).
  uint64_t hash = 14695981039346656037ull;
  // Spellings that NoCaseEqual accepts as equal must hash alike, or find would miss them: 'A'
  // (0x41) and 'a' (0x61) both enter as 0x61. The cast to unsigned char keeps bytes above 0x7F
  // from being sign-extended into the upper bits.
  for (char c : prog_id) hash = (hash ^ (static_cast<unsigned char>(c) | 0x20u)) * 1099511628211ull;
  return static_cast<size_t>(hash);
}

void ComponentRegistry::Register(ComponentClass component_class) {
  auto shared = std::make_shared<const ComponentClass>(std::move(component_class));
  std::unique_lock lock(mutex_);
  auto it = classes_.find(std::string_view(shared->prog_id));
  if (it != classes_.end()) {
    // Only the mapped class changes; the map's key keeps the letter case of the first
    // registration.
    it->second = std::move(shared);
  } else {
    std::string key = shared->prog_id;
    classes_.emplace(std::move(key), std::move(shared));
  }
}

bool ComponentRegistry::Unregister(std::string_view prog_id) {
  std::unique_lock lock(mutex_);
  auto it = classes_.find(prog_id);
  if (it == classes_.end()) return false;
  classes_.erase(it);
  return true;
}

bool ComponentRegistry::IsRegistered(std::string_view prog_id) const { return Lookup(prog_id) != nullptr; }

std::optional<ComponentClass> ComponentRegistry::Find(std::string_view prog_id) const {
  std::shared_ptr<const ComponentClass> found = Lookup(prog_id);
  if (!found) return std::nullopt;
  return *found;
}

std::shared_ptr<const ComponentClass> ComponentRegistry::Lookup(std::string_view prog_id) const {
  std::shared_lock lock(mutex_);
  auto it = classes_.find(prog_id);
  return it == classes_.end() ? nullptr : it->second;
}

std::shared_ptr<Component> ComponentRegistry::CreateObject(std::string_view prog_id) const {
  return Create(prog_id, nullptr);
}

std::shared_ptr<Component> ComponentRegistry::CreateInstance(std::string_view prog_id,
                                                             const ObjectContext& parent) const {
  return Create(prog_id, &parent);
}

std::shared_ptr<Component> ComponentRegistry::Create(std::string_view prog_id, const ObjectContext* parent) const {
  // The factory runs outside the lock: a component may create others while it is built.
  std::shared_ptr<const ComponentClass> component_class = Lookup(prog_id);
  if (!component_class)
    throw ComError(foundation::err::kInvalidClassString, std::string(prog_id), "Invalid class string");
  // With no parent this stays null, so a Supported class runs without a transaction and a Required
  // one starts its own.
  std::shared_ptr<Transaction> parent_transaction = parent ? parent->transaction() : nullptr;
  std::shared_ptr<Transaction> transaction;
  bool is_root = false;
  switch (component_class->attribute) {
    case TransactionAttribute::NotSupported: break;
    case TransactionAttribute::Supported: transaction = parent_transaction; break;
    case TransactionAttribute::Required:
      // An object that joins here is not the root: its calls can doom the transaction but never
      // commit it.
      transaction = parent_transaction;
      if (!transaction) {
        transaction = std::make_shared<Transaction>();
        is_root = true;
      }
      break;
    case TransactionAttribute::RequiresNew:
      transaction = std::make_shared<Transaction>();
      is_root = true;
      break;
  }
  // Calling an empty std::function would throw std::bad_function_call; testing it first gives a
  // missing factory the same ComError as one that returns null.
  std::shared_ptr<Component> object = component_class->factory ? component_class->factory() : nullptr;
  if (!object) throw ComError(foundation::err::kNoInterface, std::string(prog_id), "The class factory made no object");
  // The context is attached only after the factory has returned, so a component's constructor
  // cannot yet see its transaction. The registered spelling of the ProgID is stored, not the
  // caller's, which keeps TypeName independent of how the caller wrote it.
  object->AttachContext(std::make_shared<ObjectContext>(component_class->attribute, std::move(transaction), is_root),
                        component_class->prog_id);
  return object;
}

// The previous class is read in the initializer list, before the body replaces it. Overlapping
// registrations of one ProgID must end in reverse order, since each restores what it found.
ScopedRegistration::ScopedRegistration(std::string_view prog_id, TransactionAttribute attribute,
                                       ComponentFactory factory)
    : prog_id_(prog_id), previous_(ComponentRegistry::Instance().Find(prog_id)) {
  ComponentRegistry::Instance().Register(prog_id, attribute, std::move(factory));
}

ScopedRegistration::~ScopedRegistration() {
  if (previous_) {
    ComponentRegistry::Instance().Register(std::move(*previous_));
  } else {
    ComponentRegistry::Instance().Unregister(prog_id_);
  }
}

}  // namespace davuz::platform
