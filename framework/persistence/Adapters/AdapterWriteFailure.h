#pragma once

#include <string>

namespace Corvane::Framework::Services::Persistence::Adapters {

// A write or a save that did not reach a back end's storage.
struct AdapterWriteFailure {
    // The key whose write failed; empty when a save of the whole store failed.
    std::string key;
    // What went wrong, naming the store's file; never a stored value.
    std::string message;
};

}  // namespace Corvane::Framework::Services::Persistence::Adapters
