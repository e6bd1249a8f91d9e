// The process-wide table of component classes: ProgID (matched without regard to case) to
// transaction attribute and factory. Tests and deployments register replacements.
#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <shared_mutex>
#include <string>
#include <string_view>
#include <unordered_map>

#include "foundation/error_numbers.h"
#include "foundation/text.h"
#include "foundation/vocabulary.h"
#include "platform/object_context.h"

namespace davuz::platform {

class Component;

/// Makes a new object of one component class.
using ComponentFactory = std::function<std::shared_ptr<Component>()>;

/// What is registered under one ProgID.
struct ComponentClass {
  std::string prog_id;  ///< as first registered
  TransactionAttribute attribute = TransactionAttribute::NotSupported;
  ComponentFactory factory;
};

/// ProgID -> component class; thread safe.
class ComponentRegistry {
 public:
  /// The process-wide registry.
  static ComponentRegistry& Instance();

  /// Registers `prog_id`; a class already registered under it (in any letter case) is replaced.
  void Register(std::string_view prog_id, TransactionAttribute attribute, ComponentFactory factory);
  /// Registers a whole class description (used to restore a replaced one).
  void Register(ComponentClass component_class);
  /// Removes `prog_id`; false when it was not registered.
  bool Unregister(std::string_view prog_id);
  bool IsRegistered(std::string_view prog_id) const;
  /// The class registered under `prog_id`, or nullopt.
  std::optional<ComponentClass> Find(std::string_view prog_id) const;

  /// Direct creation outside any context: Required and RequiresNew objects start a new
  /// transaction of their own, the others run without one. Unknown ProgIDs raise 0x800401F3.
  std::shared_ptr<Component> CreateObject(std::string_view prog_id) const;
  /// Creation inside `parent`'s context (ObjectContext::CreateInstance): Supported and
  /// Required join the parent's transaction, Required starts one when the parent has none,
  /// RequiresNew always starts one, NotSupported runs without.
  std::shared_ptr<Component> CreateInstance(std::string_view prog_id, const ObjectContext& parent) const;

  /// CreateObject as the interface T; an object of another type raises 0x80004002.
  template <class T>
  std::shared_ptr<T> CreateObjectAs(std::string_view prog_id) const {
    return Cast<T>(CreateObject(prog_id), prog_id);
  }

  /// `object` as T, or raises 0x80004002 naming `prog_id`.
  template <class T>
  static std::shared_ptr<T> Cast(const std::shared_ptr<Component>& object, std::string_view prog_id) {
    auto typed = std::dynamic_pointer_cast<T>(object);
    if (!typed) throw ComError(foundation::err::kNoInterface, std::string(prog_id), "No such interface supported");
    return typed;
  }

 private:
  /// ProgIDs hashed and compared without regard to ASCII letter case, so that a class is
  /// found however a caller spells its ProgID, without a lower-case copy of it.
  struct NoCaseHash {
    using is_transparent = void;
    size_t operator()(std::string_view prog_id) const noexcept;
  };
  struct NoCaseEqual {
    using is_transparent = void;
    bool operator()(std::string_view a, std::string_view b) const noexcept { return foundation::EqualsNoCase(a, b); }
  };

  std::shared_ptr<Component> Create(std::string_view prog_id, const ObjectContext* parent) const;
  /// The class registered under `prog_id`, shared with the table, or null.
  std::shared_ptr<const ComponentClass> Lookup(std::string_view prog_id) const;

  mutable std::shared_mutex mutex_;
  /// Each class is shared, so that an object is made from it outside the lock while another
  /// thread may replace it.
  std::unordered_map<std::string, std::shared_ptr<const ComponentClass>, NoCaseHash, NoCaseEqual> classes_;
};

/// Registers a class for the lifetime of the object and restores what was registered under
/// the ProgID before (or removes it) on destruction: tests inject fakes with it.
class ScopedRegistration {
 public:
  ScopedRegistration(std::string_view prog_id, TransactionAttribute attribute, ComponentFactory factory);
  ~ScopedRegistration();
  ScopedRegistration(const ScopedRegistration&) = delete;
  ScopedRegistration& operator=(const ScopedRegistration&) = delete;

 private:
  std::string prog_id_;
  std::optional<ComponentClass> previous_;
};

template <class T>
std::shared_ptr<T> ObjectContext::CreateInstanceAs(std::string_view prog_id) const {
  return ComponentRegistry::Cast<T>(ComponentRegistry::Instance().CreateInstance(prog_id, *this), prog_id);
}

}  // namespace davuz::platform
