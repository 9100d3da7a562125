#pragma once

#include <functional>
#include <string>

namespace Base {

// Process-wide singletons (error repository, logger tree, configuration store, event
// dispatcher, ...) register a hook that returns them to their first-use state, so that
// tests stay independent of each other. Returns true so it can initialise a static.
bool RegisterReset(std::string name, std::function<void()> reset);

// Runs every registered hook, in registration order.
void ResetAllSingletons();

}  // namespace Base
