// What a host registers once at start-up before it calls any public method: the three public
// classes and the default outside components under their ProgIDs.
#pragma once

namespace davuz::host {

/// Registers everything a call by name needs; safe to call more than once.
void RegisterHostComponents();

}  // namespace davuz::host
