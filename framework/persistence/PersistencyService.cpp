/*
 * Answers typed reads from in-memory caches and copies writes out to a list of storage back ends.
 * The typed setters go through TypedWrite, which updates one cache, calls the back ends in turn
 * and then tells the key's listeners; the typed getters go through TypedRead, which also compares
 * the result with the secondary back ends. All of this rests on one rule: a key sits in at most
 * one cache, and that cache is the key's type. SyncDatabases first pushes the caches out and then
 * pulls stored keys in, so it has to run before values saved earlier can be read.
 */
#include "framework/persistence/PersistencyService.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <exception>
#include <limits>
#include <stdexcept>
#include <utility>

#include "base/Text.h"
#include "base/TypeName.h"

namespace Corvane::Framework::Services::Persistence {

using Adapters::AdapterFailedEventArgs;
using Adapters::IDataStoreAdapter;
using Adapters::IDataStoreAdapterFuture;

namespace {

// A float through its shortest general text of 7 significant digits, as every float read gives it.
float ThroughText(float value) {
    // Seven digits with sign, point and exponent, such as "-1.234567e-38", fit easily in 32
    // characters, so the result's error code is not looked at. Example: 16777216 becomes
    // "1.677722e+07" and is read back as 16777220.
    char buf[32];
    auto r = std::to_chars(buf, buf + sizeof buf, value, std::chars_format::general, 7);
    // Starting from the input means that a text from_chars rejects leaves the value as it was.
    float back = value;
    std::from_chars(buf, r.ptr, back);
    return back;
}

// The same text in the invariant layout: "1.234568", "1E+10", "1E-05", "NaN", "Infinity".
std::string FloatText7(float value) {
    // std::to_chars would spell these "nan" and "inf", so they are answered before it is called.
    if (std::isnan(value)) {
        return "NaN";
    }
    if (std::isinf(value)) {
        return value > 0 ? "Infinity" : "-Infinity";
    }
    char buf[32];
    auto r = std::to_chars(buf, buf + sizeof buf, value, std::chars_format::general, 7);
    std::string text(buf, r.ptr);
    for (char& c : text) {
        if (c == 'e') {
            c = 'E';
        }
    }
    return text;
}

// The tolerance is a millionth of the larger magnitude, wide enough for the rounding in
// ThroughText: a back end holding 16777216 agrees with a read of 16777220, since the difference of
// 4 is below about 16.8. The floor of eight smallest denormals is needed for zero: the relative
// part is then 0, and 0 < 0 would make two zeros differ.
bool SameValue(float a, float b) {
    return std::fabs(a - b) < std::max(0.000001f * std::max(std::fabs(a), std::fabs(b)),
                                       std::numeric_limits<float>::denorm_min() * 8);
}
// Takes the other four value types, which must match exactly. For two floats the plain function
// above is the better overload, so they do not end up here.
template <class T>
bool SameValue(const T& a, const T& b) {
    return a == b;
}

// One overload for each value type lets SendAdapterFailureEvent call the same name whatever its T
// is. Floats are written with 7 digits, the precision that TypedRead hands out.
std::string ActualDataText(std::int32_t v) {
    return ::Base::ToText(v);
}
std::string ActualDataText(std::int64_t v) {
    return ::Base::ToText(v);
}
std::string ActualDataText(float v) {
    return FloatText7(v);
}
std::string ActualDataText(bool v) {
    return std::string(::Base::BoolText(v));
}
std::string ActualDataText(const std::string& v) {
    return v;
}

}  // namespace

// ---- typed caches ----

class PersistencyService::Cache {
public:
    Cache(Kind kind, const std::type_info& type, std::string typeName)
        : kind_(kind), type_(type), typeName_(std::move(typeName)) {}
    virtual ~Cache() = default;

    Kind kind() const { return kind_; }
    std::type_index type() const { return type_; }
    const std::string& typeName() const { return typeName_; }

    virtual bool Contains(const std::string& key) const = 0;
    virtual bool Erase(const std::string& key) = 0;
    // Adds to the end of out without clearing it, so GetKeys can gather the keys of several caches
    // in one list.
    virtual void AppendKeys(std::vector<std::string>& out) const = 0;
    // The cached value as a value of any kind; the key must be cached.
    virtual ::Base::Value ValueOf(const std::string& key) const = 0;
    // Caches a value of this cache's type.
    virtual void Store(const std::string& key, const ::Base::Value& value) = 0;

private:
    // Selects the typed call in LocalToForeignSync. Caches of kind Other share this one value and
    // are told apart by type_ alone.
    Kind kind_;
    std::type_index type_;
    std::string typeName_;
};

// Holds the entries of one value type. With T as ::Base::Value it serves the kind Other: CheckType
// makes one such cache per runtime type, and the entries stay in their boxed form.
template <class T>
class PersistencyService::TypedCache final : public PersistencyService::Cache {
public:
    using Cache::Cache;

    const T* Get(const std::string& key) const { return map_.get(key); }
    void Put(const std::string& key, const T& value) {
        // A key already cached is assigned in place, so it keeps its position in the map; only a
        // new key is inserted.
        if (T* cached = map_.get(key)) {
            *cached = value;
        } else {
            map_.insert(key, value);
        }
    }
    const ::Base::OrderedMap<std::string, T>& Map() const { return map_; }

    bool Contains(const std::string& key) const override { return map_.contains(key); }
    bool Erase(const std::string& key) override { return map_.erase(key); }
    void AppendKeys(std::vector<std::string>& out) const override {
        for (const auto& entry : map_) {
            out.push_back(entry.first);
        }
    }
    ::Base::Value ValueOf(const std::string& key) const override {
        if constexpr (std::is_same_v<T, ::Base::Value>) {
            return map_.at(key);
        } else {
            return ::Base::Value(map_.at(key));
        }
    }
    void Store(const std::string& key, const ::Base::Value& value) override {
        if constexpr (std::is_same_v<T, ::Base::Value>) {
            Put(key, value);
        } else {
            // Needs a value that holds exactly T. SetItem meets this by choosing the cache through
            // CheckType(value.Type()).
            Put(key, value.Get<T>());
        }
    }

private:
    ::Base::OrderedMap<std::string, T> map_;
};

// What differs between the five value types: the back ends' calls, the cache and the type's name.
template <>
struct PersistencyService::Ops<std::int32_t> {
    // Member pointers let TypedWrite and the comparison with secondary back ends be written once
    // for all five types. Name is the type text used in the warning of TypedRead and in the
    // failure payload.
    static constexpr auto Set = &IDataStoreAdapter::SetInt;
    static constexpr auto Get = &IDataStoreAdapter::GetInt;
    static constexpr const char* Name = "System.Int32";
    // Dereferences a raw pointer set by ResetCaches. A reference obtained here dangles after
    // DeleteAll, which replaces the caches.
    static TypedCache<std::int32_t>& CacheOf(const PersistencyService& s) { return *s.ints_; }
};
template <>
struct PersistencyService::Ops<std::int64_t> {
    static constexpr auto Set = &IDataStoreAdapter::SetLong;
    static constexpr auto Get = &IDataStoreAdapter::GetLong;
    static constexpr const char* Name = "System.Int64";
    static TypedCache<std::int64_t>& CacheOf(const PersistencyService& s) { return *s.longs_; }
};
template <>
struct PersistencyService::Ops<float> {
    static constexpr auto Set = &IDataStoreAdapter::SetFloat;
    static constexpr auto Get = &IDataStoreAdapter::GetFloat;
    static constexpr const char* Name = "System.Single";
    static TypedCache<float>& CacheOf(const PersistencyService& s) { return *s.floats_; }
};
template <>
struct PersistencyService::Ops<std::string> {
    static constexpr auto Set = &IDataStoreAdapter::SetString;
    static constexpr auto Get = &IDataStoreAdapter::GetString;
    static constexpr const char* Name = "System.String";
    static TypedCache<std::string>& CacheOf(const PersistencyService& s) { return *s.strings_; }
};
template <>
struct PersistencyService::Ops<bool> {
    static constexpr auto Set = &IDataStoreAdapter::SetBool;
    static constexpr auto Get = &IDataStoreAdapter::GetBool;
    static constexpr const char* Name = "System.Boolean";
    static TypedCache<bool>& CacheOf(const PersistencyService& s) { return *s.bools_; }
};

// ---- construction ----

PersistencyService::PersistencyService(std::vector<AdapterPtr> backEndDBs) {
    // The raw cache pointers are null until this has run, so it comes before anything that could
    // read or write a key.
    ResetCaches();
    adapters_ = std::move(backEndDBs);
    for (const AdapterPtr& adapter : adapters_) {
        // A secondary back end stands in both lists: through adapters_ it receives writes like the
        // others, through futureAdapters_ its answers are compared on reads. Nothing is loaded
        // here; that waits for Awake.
        if (auto future = std::dynamic_pointer_cast<IDataStoreAdapterFuture>(adapter)) {
            futureAdapters_.push_back(std::move(future));
        }
        Subscribe(adapter);
    }
}

// The subscription list holds shared pointers, so the back ends are still alive here. Their
// handlers capture this service as a bare pointer, which is why they have to go.
PersistencyService::~PersistencyService() {
    // The back ends may outlive the service: none may call into it afterwards.
    for (auto& [adapter, id] : writeFailedSubscriptions_) {
        (void)adapter->WriteFailed().Remove(id);  // added in Subscribe, so it is there
    }
}

// Drops all entries, including the caches CheckType added, and builds the five fixed ones anew.
// The order of the push_back calls is the order in which GetTypeForKey searches and GetKeys lists.
void PersistencyService::ResetCaches() {
    localCache_.clear();
    auto ints =
        std::make_unique<TypedCache<std::int32_t>>(Kind::Int, typeid(std::int32_t), Ops<std::int32_t>::Name);
    auto longs =
        std::make_unique<TypedCache<std::int64_t>>(Kind::Long, typeid(std::int64_t), Ops<std::int64_t>::Name);
    auto floats = std::make_unique<TypedCache<float>>(Kind::Float, typeid(float), Ops<float>::Name);
    auto strings =
        std::make_unique<TypedCache<std::string>>(Kind::String, typeid(std::string), Ops<std::string>::Name);
    auto bools = std::make_unique<TypedCache<bool>>(Kind::Bool, typeid(bool), Ops<bool>::Name);
    // These pointers only refer to the caches; localCache_ owns them. They are taken before the
    // moves below, which empty the unique pointers but leave the objects where they are.
    ints_ = ints.get();
    longs_ = longs.get();
    floats_ = floats.get();
    strings_ = strings.get();
    bools_ = bools.get();
    localCache_.push_back(std::move(ints));
    localCache_.push_back(std::move(longs));
    localCache_.push_back(std::move(floats));
    localCache_.push_back(std::move(strings));
    localCache_.push_back(std::move(bools));
}

// ---- events and listeners ----

::Base::HandlerId PersistencyService::AddOnAdapterFailed(AdapterFailedHandler handler) {
    return onAdapterFailed_.Add(std::move(handler));
}

bool PersistencyService::RemoveOnAdapterFailed(::Base::HandlerId id) {
    return onAdapterFailed_.Remove(id);
}

void PersistencyService::AddListener(const std::string& key, OnKeyChangedEvent callback) {
    eventListeners_[key].push_back(std::move(callback));
}

void PersistencyService::RemoveListener(const std::string& key, const OnKeyChangedEvent& callback) {
    auto entry = eventListeners_.find(key);
    if (entry == eventListeners_.end()) {
        return;
    }
    auto& chain = entry->second;
    // Searches from the back to find the latest of several equal callbacks. The base of a reverse
    // iterator lies one element further on, hence the std::next: in a chain A, B, A it yields
    // index 2, the last A. A chain that becomes empty stays in the map, so FireEvent tests for
    // that too.
    auto last = std::find(chain.rbegin(), chain.rend(), callback);
    if (last != chain.rend()) {
        chain.erase(std::next(last).base());
    }
}

// Runs after the cache and the back ends have been written. Callbacks are not guarded: an
// exception from one skips the rest and reaches the caller of the setter.
template <class T>
void PersistencyService::FireEvent(const std::string& key, const T& value) {
    if (eventListeners_.empty()) {
        return;
    }
    auto entry = eventListeners_.find(key);
    if (entry == eventListeners_.end() || entry->second.empty()) {
        return;
    }
    // The chain as it stands now: a callback that adds or removes listeners changes the next call.
    const std::vector<OnKeyChangedEvent> chain = entry->second;
    const ::Base::Value boxed(value);
    for (const OnKeyChangedEvent& callback : chain) {
        callback(key, boxed);
    }
}

// ---- key types ----

PersistencyService::Cache* PersistencyService::GetTypeForKey(const std::string& key) const {
    // The first hit is the only one, because a key sits in one cache at most. Null means that the
    // key is absent.
    for (const auto& cache : localCache_) {
        if (cache->Contains(key)) {
            return cache.get();
        }
    }
    return nullptr;
}

bool PersistencyService::HasKey(const std::string& key) const {
    return GetTypeForKey(key) != nullptr;
}

PersistencyService::Cache& PersistencyService::CheckType(const std::type_info& type) {
    for (const auto& cache : localCache_) {
        if (cache->type() == type) {
            return *cache;
        }
    }
    // Reached only for a type not seen since the last ResetCaches. Growing the vector moves the
    // unique pointers but not the caches, so references to caches stay valid.
    localCache_.push_back(
        std::make_unique<TypedCache<::Base::Value>>(Kind::Other, type, ::Base::TypeNameOf(type)));
    return *localCache_.back();
}

// Keeps the rule of one cache per key. Both write paths call it before storing a key that is new
// to its cache; otherwise GetTypeForKey could find the old entry and GetKeys would list the key
// twice.
void PersistencyService::EraseFromOtherCaches(const std::string& key, const Cache& keep) {
    for (const auto& cache : localCache_) {
        if (cache.get() != &keep) {
            cache->Erase(key);
        }
    }
}

// ---- reads ----

template <class T>
T PersistencyService::TypedRead(const std::string& key, const T& def) {
    // An absent key keeps def and still goes on to the comparison below, so a secondary back end
    // that does hold the key can be reported.
    T value = def;
    // A key sits in one cache at most, so finding it in T's cache settles its type.
    if (const T* cached = Ops<T>::CacheOf(*this).Get(key)) {
        if constexpr (std::is_same_v<T, float>) {
            value = ThroughText(*cached);
        } else {
            value = *cached;
        }
    } else if (const Cache* actual = GetTypeForKey(key)) {
        // A value of another type is not converted. After SetString("k", "5"), GetInt("k", 0) logs
        // this warning and gives 0, without asking the secondary back ends.
        logger().Warn("Key Type verification failed for {0}. Actual Type: {1} Wanted Type: {2}", key,
                      actual->typeName(), Ops<T>::Name);
        return def;
    }
    if (!futureAdapters_.empty()) {
        CheckDataInconsistenciesForFutureAdapters<T>(key, def, value);
    }
    return value;
}

float PersistencyService::GetFloat(const std::string& key, float def) {
    return TypedRead<float>(key, def);
}
std::int64_t PersistencyService::GetLong(const std::string& key, std::int64_t def) {
    return TypedRead<std::int64_t>(key, def);
}
std::int32_t PersistencyService::GetInt(const std::string& key, std::int32_t def) {
    return TypedRead<std::int32_t>(key, def);
}
std::string PersistencyService::GetString(const std::string& key, const std::string& def) {
    return TypedRead<std::string>(key, def);
}
bool PersistencyService::GetBool(const std::string& key, bool def) {
    return TypedRead<bool>(key, def);
}

::Base::Value PersistencyService::GetItem(const std::string& key, const ::Base::Value& defaultValue) const {
    // Does not go through TypedRead, so a float keeps all its digits, any type is accepted and the
    // secondary back ends are not consulted.
    if (const Cache* cache = GetTypeForKey(key)) {
        return cache->ValueOf(key);
    }
    return defaultValue;
}

// ---- writes ----

template <class F>
void PersistencyService::ExecDbMethod(IDataStoreAdapter& adapter, F&& method) {
    // Runs the call at once, so the callers' lambdas may capture by reference. Whatever is thrown,
    // even something not derived from std::exception, ends here as a warning; the caller goes on
    // to the next back end and OnAdapterFailed is not raised from here.
    try {
        std::forward<F>(method)();
    } catch (...) {
        ::Base::ExceptionInfo failure = ::Base::ExceptionInfo::From(std::current_exception());
        logger().Warn(
            "Future adapter got exception while writing: '{0}' when execution a command. Adapter: {1} Trace: "
            "{2}",
            failure.message, ::Base::DynamicTypeName(adapter), failure.type);
    }
}

template <class T>
void PersistencyService::TypedWrite(const std::string& key, const T& value, bool flush) {
    TypedCache<T>& cache = Ops<T>::CacheOf(*this);
    // If the key is already in this cache, no other cache can hold it and the sweep is
    // unnecessary. After SetInt("k", 5), SetString("k", "a") finds it missing from the text cache
    // and erases the integer first.
    if (!cache.Contains(key)) {
        // The latest write decides the key's type.
        EraseFromOtherCaches(key, cache);
    }
    cache.Put(key, value);
    // The index and the size read anew each round keep the loop valid if a call leads to a back
    // end being added, for example from a failure handler; iterators could be invalidated by that.
    for (std::size_t i = 0; i < adapters_.size(); ++i) {
        IDataStoreAdapter& adapter = *adapters_[i];
        ExecDbMethod(adapter, [&] { (adapter.*Ops<T>::Set)(key, value, flush); });
    }
    // Comes last, so a listener that reads the key already gets the new value. The listener is
    // given the value as written, before any float rounding.
    FireEvent(key, value);
}

void PersistencyService::SetFloat(const std::string& key, float valueToSet, bool flush) {
    TypedWrite<float>(key, valueToSet, flush);
}
void PersistencyService::SetLong(const std::string& key, std::int64_t valueToSet, bool flush) {
    TypedWrite<std::int64_t>(key, valueToSet, flush);
}
void PersistencyService::SetInt(const std::string& key, std::int32_t valueToSet, bool flush) {
    TypedWrite<std::int32_t>(key, valueToSet, flush);
}
void PersistencyService::SetString(const std::string& key, const std::string& valueToSet, bool flush) {
    TypedWrite<std::string>(key, valueToSet, flush);
}
void PersistencyService::SetBool(const std::string& key, bool valueToSet, bool flush) {
    TypedWrite<bool>(key, valueToSet, flush);
}

void PersistencyService::SetItem(const std::string& key, ::Base::Value value) {
    // Null has no type to choose a cache by, and ForeignToLocalSync uses it to mean that a key is
    // absent.
    if (value.IsNull()) {
        throw std::invalid_argument("Value cannot be null.");
    }
    // Where std::int64_t is long, long long is a distinct type. Without this step such a value
    // would land in a cache of kind Other, and GetLong would find a type mismatch.
    if (const auto* wide = value.TryGet<long long>()) {
        value = ::Base::Value(static_cast<std::int64_t>(*wide));
    }
    Cache& cache = CheckType(value.Type());
    if (!cache.Contains(key)) {
        EraseFromOtherCaches(key, cache);
    }
    cache.Store(key, value);
    // Called without ExecDbMethod, so an exception passes to the caller. By then the cache already
    // holds the new value.
    for (std::size_t i = 0; i < adapters_.size(); ++i) {
        adapters_[i]->SetItem(key, value);
    }
    // The same steps as FireEvent, for a value that is already boxed. The chain is copied for the
    // same reason as there.
    if (!eventListeners_.empty()) {
        auto entry = eventListeners_.find(key);
        if (entry != eventListeners_.end() && !entry->second.empty()) {
            const std::vector<OnKeyChangedEvent> chain = entry->second;
            for (const OnKeyChangedEvent& callback : chain) {
                callback(key, value);
            }
        }
    }
}

void PersistencyService::Remove(const std::string& key) {
    for (const auto& cache : localCache_) {
        cache->Erase(key);
    }
    // The back ends must drop the key as well, or the next ForeignToLocalSync would bring it back
    // from a primary one. Listeners are not told of a removal.
    for (std::size_t i = 0; i < adapters_.size(); ++i) {
        IDataStoreAdapter& adapter = *adapters_[i];
        ExecDbMethod(adapter, [&] { adapter.Remove(key); });
    }
}

void PersistencyService::DeleteAll() {
    ResetCaches();
    for (std::size_t i = 0; i < adapters_.size(); ++i) {
        IDataStoreAdapter& adapter = *adapters_[i];
        ExecDbMethod(adapter, [&] { adapter.DeleteAll(); });
    }
}

std::vector<std::string> PersistencyService::GetKeys() {
    std::vector<std::string> keys;
    for (const auto& cache : localCache_) {
        cache->AppendKeys(keys);
    }
    return keys;
}

void PersistencyService::PersistData() {
    for (std::size_t i = 0; i < adapters_.size(); ++i) {
        IDataStoreAdapter& adapter = *adapters_[i];
        ExecDbMethod(adapter, [&] { adapter.PersistData(); });
    }
}

// ---- secondary back ends ----

template <class T>
void PersistencyService::CheckDataInconsistenciesForFutureAdapters(const std::string& key, const T& def,
                                                                   const T& value) {
    // The back end gets the caller's def, so a key missing on both sides compares def with def.
    // For a cached float, value has already been rounded by ThroughText.
    DataInconsistencyDelegate agrees = [&](IDataStoreAdapterFuture& adapter) {
        return SameValue((adapter.*Ops<T>::Get)(key, def), value);
    };
    const auto futures = futureAdapters_;
    for (const auto& future : futures) {
        try {
            // The try also covers the report, so an exception that comes out of
            // SendAdapterFailureEvent is logged below and the read still returns its value.
            if (!agrees(*future)) {
                SendAdapterFailureEvent<T>(key, value, *future);
            }
        } catch (...) {
            ::Base::ExceptionInfo failure = ::Base::ExceptionInfo::From(std::current_exception());
            logger().Warn(
                "Future adapter got exception while reading: '{0}' when execution a command. Adapter: {1} "
                "Trace: {2}",
                failure.message, ::Base::DynamicTypeName(*future), failure.type);
        }
    }
}

template <class T>
void PersistencyService::SendAdapterFailureEvent(const std::string& key, const T& value,
                                                 IDataStoreAdapterFuture& adapter) {
    // The key is marked before any handler runs, so a handler that reads the same key does not
    // start a second report. The mark is per key, not per back end: if two secondary back ends
    // disagree about one key, the first to be compared is the one reported.
    if (!dataInconsistencyLock_.insert(key).second) {
        return;
    }
    AdapterFailedEventArgs::PayloadMap payload;
    payload.insert("adapter", ::Base::Value(adapter.Name()));
    payload.insert("storage_key", ::Base::Value(key));
    // This is the value the service is about to return, not the differing one from the back end.
    payload.insert("actual_data", ::Base::Value(ActualDataText(value)));
    payload.insert("actual_data_type", ::Base::Value(Ops<T>::Name));
    adapter.FillPayloadForKey(key, payload);
    if (!onAdapterFailed_.Empty()) {
        onAdapterFailed_.Invoke(*this, AdapterFailedEventArgs(std::move(payload)));
    }
}

// ---- write failures of the back ends ----

void PersistencyService::Subscribe(const AdapterPtr& adapter) {
    if (!adapter) {
        return;
    }
    // The same back end can be passed to the constructor twice; a second handler would report each
    // of its failures twice.
    for (const auto& subscription : writeFailedSubscriptions_) {
        if (subscription.first == adapter) {
            return;
        }
    }
    // The handler is kept by the back end's own event. Capturing the shared pointer there would
    // make the back end own itself and never be freed, so a raw pointer is used.
    IDataStoreAdapter* raw = adapter.get();
    // The back end raises the event, so it is alive whenever the handler runs.
    const ::Base::HandlerId id = adapter->WriteFailed().Add(
        [this, raw](const Adapters::AdapterWriteFailure& failure) { ForwardWriteFailure(*raw, failure); });
    writeFailedSubscriptions_.emplace_back(adapter, id);
}

// Has to be called after the back end has left adapters_, as RemoveDatabase does; otherwise it
// still counts as held and nothing happens. A back end also listed in futureAdapters_ keeps its
// subscription, since RemoveDatabase does not change that list.
void PersistencyService::Unsubscribe(const AdapterPtr& adapter) {
    const bool stillHeld =
        std::find(adapters_.begin(), adapters_.end(), adapter) != adapters_.end() ||
        std::any_of(futureAdapters_.begin(), futureAdapters_.end(), [&](const auto& future) {
            // Both sides are compared as IDataStoreAdapter pointers, so one object gives one
            // address whichever interface it was reached through.
            return static_cast<IDataStoreAdapter*>(future.get()) == adapter.get();
        });
    if (stillHeld) {
        return;
    }
    for (auto it = writeFailedSubscriptions_.begin(); it != writeFailedSubscriptions_.end(); ++it) {
        if (it->first == adapter) {
            (void)adapter->WriteFailed().Remove(it->second);  // added in Subscribe, so it is there
            // Erasing invalidates the iterator, so the function returns at once. Subscribe keeps
            // at most one entry per back end, so there is no other to look for.
            writeFailedSubscriptions_.erase(it);
            return;
        }
    }
}

void PersistencyService::ForwardWriteFailure(IDataStoreAdapter& adapter,
                                             const Adapters::AdapterWriteFailure& failure) {
    auto* future = dynamic_cast<IDataStoreAdapterFuture*>(&adapter);
    AdapterFailedEventArgs::PayloadMap payload;
    payload.insert("adapter", ::Base::Value(future ? future->Name() : ::Base::DynamicTypeName(adapter)));
    payload.insert("storage_key", ::Base::Value(failure.key));
    payload.insert("failure", ::Base::Value(failure.message));
    if (!onAdapterFailed_.Empty()) {
        onAdapterFailed_.Invoke(*this, AdapterFailedEventArgs(std::move(payload)));
    }
}

// ---- back ends and synchronisation ----

void PersistencyService::AddDatabase(AdapterPtr adapter) {
    if (std::find(adapters_.begin(), adapters_.end(), adapter) != adapters_.end()) {
        return;
    }
    // Subscribed before the synchronisation, so that write failures during the first push are
    // already forwarded.
    Subscribe(adapter);
    adapters_.push_back(std::move(adapter));
    SyncDatabases();
}

void PersistencyService::RemoveDatabase(const AdapterPtr& adapter) {
    auto it = std::find(adapters_.begin(), adapters_.end(), adapter);
    if (it == adapters_.end()) {
        return;
    }
    const AdapterPtr removed = *it;  // the reference may be the element erased
    adapters_.erase(it);
    Unsubscribe(removed);
    SyncDatabases();
}

void PersistencyService::SyncDatabases() {
    logger().Info("Syncing databases!");
    // The order decides who wins. With a = 1 cached and a back end holding a = 2 and b = 3, the
    // push overwrites a with 1 and the pull then brings in b. Pulling first would replace the
    // cached 1 with 2.
    LocalToForeignSync(true);
    ForeignToLocalSync();
}

void PersistencyService::LocalToForeignSync(bool flush) {
    const auto adapters = adapters_;
    for (const AdapterPtr& adapter : adapters) {
        // The typed reads below can raise OnAdapterFailed, whose handlers may write keys and so
        // add a cache. The index and the copied key list stay usable when that happens.
        for (std::size_t c = 0; c < localCache_.size(); ++c) {
            Cache* cache = localCache_[c].get();
            std::vector<std::string> keys;
            cache->AppendKeys(keys);
            for (const std::string& key : keys) {
                // The values come through the public getters, so a float is written with its
                // 7-digit rounding, and the secondary back ends are compared before the write.
                switch (cache->kind()) {
                    case Kind::Int:
                        adapter->SetInt(key, GetInt(key, 0), false);
                        break;
                    case Kind::Float:
                        adapter->SetFloat(key, GetFloat(key, 0.0f), false);
                        break;
                    case Kind::Long:
                        adapter->SetLong(key, GetLong(key, 0), false);
                        break;
                    case Kind::Bool:
                        adapter->SetBool(key, GetBool(key, false), false);
                        break;
                    case Kind::String:
                        adapter->SetString(key, GetString(key, std::string()), false);
                        break;
                    case Kind::Other:
                        // ValueOf requires a cached key, and a call made earlier in this loop may
                        // have led to its removal or to a change of its type.
                        if (cache->Contains(key)) {
                            adapter->SetItem(key, cache->ValueOf(key));
                        }
                        break;
                }
            }
        }
        // The single writes above pass false for flush; one request after the whole batch makes
        // them durable together.
        if (flush) {
            adapter->PersistData();
        }
    }
}

void PersistencyService::ForeignToLocalSync() {
    const auto adapters = adapters_;
    for (const AdapterPtr& adapter : adapters) {
        bool secondary = std::any_of(futureAdapters_.begin(), futureAdapters_.end(), [&](const auto& future) {
            return static_cast<IDataStoreAdapter*>(future.get()) == adapter.get();
        });
        // Values held by a secondary back end are never read into the cache; it receives writes
        // and is compared, nothing more.
        if (secondary) {
            continue;
        }
        for (const std::string& key : adapter->GetKeys()) {
            ::Base::Value value = adapter->GetItem(key, ::Base::Value());
            logger().Debug("[MultiBackendDatabase] Reading in key from foreign DB: {0}, with value: {1}", key,
                           value);
            // The null default marks a key that was listed but has no value; SetItem would throw
            // on it.
            if (value.HasValue()) {
                // Writes the value to all back ends, not just the cache, so the earliest in the
                // list wins a conflict. If the first holds a = 1 and the second a = 2, reading the
                // first writes 1 into both, and the second then supplies 1. Listeners are told as
                // for any write.
                SetItem(key, std::move(value));
            }
        }
    }
}

// A newly built service has empty caches, so this pull is what loads the stored values. Typed
// reads made before it give the caller's default.
void PersistencyService::Awake() {
    SyncDatabases();
}

void PersistencyService::Start() {
    logger().Info("Databases set up and ready!");
}

// Pushes the whole cache once more, which gives a back end whose earlier write threw and was
// merely logged another chance to receive the value.
void PersistencyService::Destroy() {
    SyncDatabases();
}

}  // namespace Corvane::Framework::Services::Persistence
