// The base of every value that a Variant can hold by reference: dictionaries, vectors,
// recordsets, connections and component objects. Shared ownership, as the platform's objects.
#pragma once

#include <memory>
#include <string>

namespace davuz::foundation {

/// Anything a Variant refers to. Objects are shared: a callee that changes a passed object
/// changes the caller's.
class Object : public std::enable_shared_from_this<Object> {
 public:
  virtual ~Object() = default;
  /// The type's name as the platform's TypeName would give it ("Dictionary", "Recordset").
  virtual std::string TypeName() const = 0;
};

using ObjectPtr = std::shared_ptr<Object>;

}  // namespace davuz::foundation
