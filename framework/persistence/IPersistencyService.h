#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "base/Event.h"
#include "framework/core/Services/Base/IService.h"
#include "framework/persistence/Adapters/AdapterFailedEventArgs.h"
#include "framework/persistence/OnKeyChangedEvent.h"

namespace Corvane::Framework::Services::Persistence {

// The typed key-value store of the framework and the game. Reads are answered from memory; writes
// go through to every storage back end, with the flush flag handed on unchanged (for the
// preference-store back end: make the write durable at once).
class IPersistencyService : public Core::Services::Base::IService {
public:
    // Told the service and the report when a secondary back end disagrees about a key, or when a
    // back end's write or save did not reach its storage.
    using AdapterFailedHandler =
        std::function<void(IPersistencyService& sender, const Adapters::AdapterFailedEventArgs& args)>;

    virtual ::Base::HandlerId AddOnAdapterFailed(AdapterFailedHandler handler) = 0;
    // False when no handler has the id.
    [[nodiscard]] virtual bool RemoveOnAdapterFailed(::Base::HandlerId id) = 0;

    virtual void AddListener(const std::string& key, OnKeyChangedEvent callback) = 0;
    virtual void RemoveListener(const std::string& key, const OnKeyChangedEvent& callback) = 0;

    virtual void SetFloat(const std::string& key, float valueToSet, bool flush) = 0;
    virtual void SetLong(const std::string& key, std::int64_t valueToSet, bool flush) = 0;
    virtual void SetInt(const std::string& key, std::int32_t valueToSet, bool flush) = 0;
    virtual void SetString(const std::string& key, const std::string& valueToSet, bool flush) = 0;
    virtual void SetBool(const std::string& key, bool valueToSet, bool flush) = 0;

    virtual void Remove(const std::string& key) = 0;
    virtual void DeleteAll() = 0;
    virtual std::vector<std::string> GetKeys() = 0;
    // Asks every back end to make its data durable.
    virtual void PersistData() = 0;
    virtual bool HasKey(const std::string& key) const = 0;

    // Each gives def when the key is absent or holds a value of another type.
    virtual float GetFloat(const std::string& key, float def) = 0;
    virtual std::int64_t GetLong(const std::string& key, std::int64_t def) = 0;
    virtual std::int32_t GetInt(const std::string& key, std::int32_t def) = 0;
    virtual std::string GetString(const std::string& key, const std::string& def) = 0;
    virtual bool GetBool(const std::string& key, bool def) = 0;
};

}  // namespace Corvane::Framework::Services::Persistence
