#pragma once

#include <string>
#include <utility>

#include "base/OrderedMap.h"
#include "base/Value.h"

namespace Corvane::Framework::Services::Persistence::Adapters {

// What the persistence service reports when a secondary back end disagrees with it about a key.
class AdapterFailedEventArgs {
public:
    // Entries in the order they were added.
    using PayloadMap = ::Base::OrderedMap<std::string, ::Base::Value>;

    explicit AdapterFailedEventArgs(PayloadMap payload) : payload_(std::move(payload)) {}

    const PayloadMap& Payload() const { return payload_; }

private:
    PayloadMap payload_;
};

}  // namespace Corvane::Framework::Services::Persistence::Adapters
