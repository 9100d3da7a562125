#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <typeindex>
#include <unordered_map>
#include <unordered_set>
#include <utility>
#include <vector>

#include "base/Event.h"
#include "base/OrderedMap.h"
#include "base/Value.h"
#include "framework/core/Services/Base/AbstractService.h"
#include "framework/persistence/Adapters/IDataStoreAdapter.h"
#include "framework/persistence/Adapters/IDataStoreAdapterFuture.h"
#include "framework/persistence/IPersistencyService.h"

namespace Corvane::Framework::Services::Persistence {

// The typed key-value store over an ordered list of storage back ends.
//
// Values live in typed caches, one per value type, in the order 32-bit integer, 64-bit integer,
// float, text, boolean, then a cache per further type written through SetItem. Every read is
// answered from them; every write goes to the cache and then to each back end in order. The latest
// write of a key decides its type: the key leaves every other cache. A float read back carries at
// most 7 significant digits.
//
// Awake and Destroy synchronise: every cached value is written to every back end, each back end
// makes its data durable, and every key the primary back ends list is read back in.
//
// Back ends that are also IDataStoreAdapterFuture are secondary: each typed read compares their
// answer with the cache and reports a disagreement through OnAdapterFailed, once per key for the
// life of the service.
//
// Every back end the service holds (primary or secondary) has its WriteFailed forwarded to
// OnAdapterFailed, each failure as it comes, with the payload "adapter" (the back end's Name for a
// secondary one, its type name otherwise), "storage_key" (the key, empty for a save of the whole
// store) and "failure" (the back end's message). Main thread only.
class PersistencyService : public Core::Services::Base::AbstractService, public IPersistencyService {
public:
    using AdapterPtr = std::shared_ptr<Adapters::IDataStoreAdapter>;
    // True when the secondary back end agrees with the value the service returns.
    using DataInconsistencyDelegate = std::function<bool(Adapters::IDataStoreAdapterFuture& adapter)>;

    explicit PersistencyService(std::vector<AdapterPtr> backEndDBs);
    ~PersistencyService() override;

    ::Base::HandlerId AddOnAdapterFailed(AdapterFailedHandler handler) override;
    [[nodiscard]] bool RemoveOnAdapterFailed(::Base::HandlerId id) override;

    // A callback added twice runs twice; removing takes out its last occurrence.
    void AddListener(const std::string& key, OnKeyChangedEvent callback) override;
    void RemoveListener(const std::string& key, const OnKeyChangedEvent& callback) override;

    // A back end that throws is logged and the next one is written; listeners are told afterwards.
    void SetFloat(const std::string& key, float valueToSet, bool flush) override;
    void SetLong(const std::string& key, std::int64_t valueToSet, bool flush) override;
    void SetInt(const std::string& key, std::int32_t valueToSet, bool flush) override;
    void SetString(const std::string& key, const std::string& valueToSet, bool flush) override;
    void SetBool(const std::string& key, bool valueToSet, bool flush) override;

    void Remove(const std::string& key) override;
    // Empties the cache (back to the five value-type caches) and every back end. Listeners and the
    // keys already reported stay.
    void DeleteAll() override;
    // Keys in cache order.
    std::vector<std::string> GetKeys() override;
    void PersistData() override;
    bool HasKey(const std::string& key) const override;

    float GetFloat(const std::string& key, float def) override;
    std::int64_t GetLong(const std::string& key, std::int64_t def) override;
    std::int32_t GetInt(const std::string& key, std::int32_t def) override;
    std::string GetString(const std::string& key, const std::string& def) override;
    bool GetBool(const std::string& key, bool def) override;

    // The indexer read: the cached value unchanged, or defaultValue.
    ::Base::Value GetItem(const std::string& key, const ::Base::Value& defaultValue) const;
    // The indexer write: caches the value under its runtime type and writes it to each back end.
    // A back end that throws ends the call (later back ends are not written, listeners not told).
    // Throws std::invalid_argument for a null value.
    void SetItem(const std::string& key, ::Base::Value value);

    // Adds a back end (never as a secondary one) and synchronises; nothing when already there.
    void AddDatabase(AdapterPtr adapter);
    // Takes a back end out and synchronises; nothing when it is not there.
    void RemoveDatabase(const AdapterPtr& adapter);

    // Synchronise; a back end that throws ends the step with its exception.
    void Awake() override;
    void Start() override;
    void Destroy() override;

private:
    enum class Kind { Int, Long, Float, String, Bool, Other };
    class Cache;
    template <class T>
    class TypedCache;
    template <class T>
    struct Ops;

    void ResetCaches();
    Cache* GetTypeForKey(const std::string& key) const;
    Cache& CheckType(const std::type_info& type);
    void EraseFromOtherCaches(const std::string& key, const Cache& keep);

    template <class T>
    T TypedRead(const std::string& key, const T& def);
    template <class T>
    void TypedWrite(const std::string& key, const T& value, bool flush);
    template <class F>
    void ExecDbMethod(Adapters::IDataStoreAdapter& adapter, F&& method);
    template <class T>
    void FireEvent(const std::string& key, const T& value);

    template <class T>
    void CheckDataInconsistenciesForFutureAdapters(const std::string& key, const T& def, const T& value);
    template <class T>
    void SendAdapterFailureEvent(const std::string& key, const T& value,
                                 Adapters::IDataStoreAdapterFuture& adapter);

    // Forwards the back end's write failures to OnAdapterFailed, once however often it is held.
    void Subscribe(const AdapterPtr& adapter);
    // Stops forwarding them once the service no longer holds the back end.
    void Unsubscribe(const AdapterPtr& adapter);
    void ForwardWriteFailure(Adapters::IDataStoreAdapter& adapter,
                             const Adapters::AdapterWriteFailure& failure);

    void SyncDatabases();
    void LocalToForeignSync(bool flush);
    void ForeignToLocalSync();

    std::unordered_map<std::string, std::vector<OnKeyChangedEvent>> eventListeners_;
    std::vector<std::unique_ptr<Cache>> localCache_;
    TypedCache<std::int32_t>* ints_ = nullptr;
    TypedCache<std::int64_t>* longs_ = nullptr;
    TypedCache<float>* floats_ = nullptr;
    TypedCache<std::string>* strings_ = nullptr;
    TypedCache<bool>* bools_ = nullptr;
    std::vector<AdapterPtr> adapters_;
    std::vector<std::shared_ptr<Adapters::IDataStoreAdapterFuture>> futureAdapters_;
    // Keys already reported as inconsistent.
    std::unordered_set<std::string> dataInconsistencyLock_;
    ::Base::Event<IPersistencyService&, const Adapters::AdapterFailedEventArgs&> onAdapterFailed_;
    // The back ends whose WriteFailed is forwarded, with the handler's id there.
    std::vector<std::pair<AdapterPtr, ::Base::HandlerId>> writeFailedSubscriptions_;
};

}  // namespace Corvane::Framework::Services::Persistence
