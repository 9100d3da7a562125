#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "base/Event.h"
#include "base/Value.h"
#include "framework/persistence/Adapters/AdapterWriteFailure.h"

namespace Corvane::Framework::Services::Persistence::Adapters {

// The write side of a storage back end. Keys are texts; what flush means is the back end's business.
class IWDataStore {
public:
    virtual ~IWDataStore() = default;

    // The indexer write: stores the value by its runtime type.
    virtual void SetItem(const std::string& key, const ::Base::Value& value) = 0;
    virtual void SetFloat(const std::string& key, float valueToSet, bool flush) = 0;
    virtual void SetLong(const std::string& key, std::int64_t valueToSet, bool flush) = 0;
    virtual void SetInt(const std::string& key, std::int32_t valueToSet, bool flush) = 0;
    virtual void SetString(const std::string& key, const std::string& valueToSet, bool flush) = 0;
    virtual void SetBool(const std::string& key, bool valueToSet, bool flush) = 0;
    virtual void Remove(const std::string& key) = 0;
    virtual void DeleteAll() = 0;
    virtual std::vector<std::string> GetKeys() = 0;
    // Makes everything written so far durable.
    virtual void PersistData() = 0;

    // Raised, after the back end has logged it at Error, when a write or a save did not reach its
    // storage: nothing written since the last good save may be taken for durable. The persistence
    // service forwards it to its adapter-failure listeners.
    virtual ::Base::Event<const AdapterWriteFailure&>& WriteFailed() = 0;
};

}  // namespace Corvane::Framework::Services::Persistence::Adapters
