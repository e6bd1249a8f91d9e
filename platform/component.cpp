// The component base: the class name that TypeName reports, taken from the ProgID the
// registry created the object under.
#include "platform/component.h"

namespace davuz::platform {

std::string Component::TypeName() const {
  size_t point = prog_id_.rfind('.');
  if (point == std::string::npos) return prog_id_.empty() ? "Object" : prog_id_;
  return prog_id_.substr(point + 1);
}

}  // namespace davuz::platform
