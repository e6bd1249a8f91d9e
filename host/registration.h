// What a host registers once at start-up before it calls any public method: the default outside
// components under their ProgIDs (and, as the classes are wired, the component's own classes).
#pragma once

namespace davuz::host {

/// Registers everything a call by name needs; safe to call more than once (registrations replace).
void RegisterHostComponents();

}  // namespace davuz::host
