#pragma once

#include "framework/persistence/Adapters/IRDataStore.h"
#include "framework/persistence/Adapters/IWDataStore.h"

namespace Corvane::Framework::Services::Persistence::Adapters {

// A storage back end of the persistence service: both sides, nothing of its own.
class IDataStoreAdapter : public IWDataStore, public IRDataStore {};

}  // namespace Corvane::Framework::Services::Persistence::Adapters
