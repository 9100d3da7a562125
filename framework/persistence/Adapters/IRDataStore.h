#pragma once

#include <cstdint>
#include <string>

#include "base/Value.h"

namespace Corvane::Framework::Services::Persistence::Adapters {

// The read side of a storage back end. Each typed read gives def when the key is absent.
class IRDataStore {
public:
    virtual ~IRDataStore() = default;

    // The indexer read: the stored value as its own type, or defaultValue (null when none is given)
    // when the key is absent.
    virtual ::Base::Value GetItem(const std::string& key, const ::Base::Value& defaultValue) = 0;
    virtual bool HasKey(const std::string& key) = 0;
    virtual float GetFloat(const std::string& key, float def) = 0;
    virtual std::int64_t GetLong(const std::string& key, std::int64_t def) = 0;
    virtual std::int32_t GetInt(const std::string& key, std::int32_t def) = 0;
    virtual std::string GetString(const std::string& key, const std::string& def) = 0;
    virtual bool GetBool(const std::string& key, bool def) = 0;
};

}  // namespace Corvane::Framework::Services::Persistence::Adapters
