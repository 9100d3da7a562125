#pragma once

#include "framework/persistence/Adapters/IDataStoreAdapter.h"

namespace Corvane::Framework::Services::Persistence {

// A back end that can take over every key of another one.
class IDataStoreAdapterMigration {
public:
    virtual ~IDataStoreAdapterMigration() = default;
    virtual void MigrateFrom(Adapters::IDataStoreAdapter& dataStoreAdapter, bool force) = 0;
};

}  // namespace Corvane::Framework::Services::Persistence
