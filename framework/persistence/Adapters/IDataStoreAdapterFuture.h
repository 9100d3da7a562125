#pragma once

#include <string>

#include "framework/persistence/Adapters/AdapterFailedEventArgs.h"
#include "framework/persistence/Adapters/IDataStoreAdapter.h"

namespace Corvane::Framework::Services::Persistence::Adapters {

// A secondary back end under trial: the persistence service compares its reads with its own cache
// and reports a disagreement.
class IDataStoreAdapterFuture : public IDataStoreAdapter {
public:
    // The name reported as "adapter".
    virtual std::string Name() const = 0;
    // Adds the back end's own details about the key to a report.
    virtual void FillPayloadForKey(const std::string& key, AdapterFailedEventArgs::PayloadMap& payload) = 0;
};

}  // namespace Corvane::Framework::Services::Persistence::Adapters
