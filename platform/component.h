// The base of every component object the application server hosts: it holds the object's
// context, which the registry attaches when it creates the object.
#pragma once

#include <memory>
#include <string>

#include "foundation/object.h"
#include "platform/object_context.h"

namespace davuz::platform {

/// A component object: created by ProgID through the ComponentRegistry, it runs with the
/// ObjectContext the registry gives it (objects built directly have one without transaction).
class Component : public foundation::Object {
 public:
  Component() : context_(std::make_shared<ObjectContext>()) {}

  /// The class name, the part of the ProgID after the point ("NewBillCheck").
  std::string TypeName() const override;

  /// The object's context (GetObjectContext of the application server); never null.
  const std::shared_ptr<ObjectContext>& GetObjectContext() const { return context_; }
  /// The ProgID the object was created under ("" when built directly).
  const std::string& ProgId() const { return prog_id_; }

  /// Registry use: attaches the context and ProgID of a newly created object.
  void AttachContext(std::shared_ptr<ObjectContext> context, std::string prog_id) {
    context_ = std::move(context);
    prog_id_ = std::move(prog_id);
  }

 private:
  std::shared_ptr<ObjectContext> context_;
  std::string prog_id_;
};

}  // namespace davuz::platform
