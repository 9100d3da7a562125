#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <type_traits>
#include <utility>

#include "base/OrderedMap.h"
#include "base/Value.h"

namespace Corvane::Framework::Core::Collections {

namespace Detail {
// Whether a key stands for null: a null pointer, an empty optional or an empty Value. Text and
// number keys are never null.
template <class K>
bool IsNullKey(const K& key) {
    if constexpr (std::is_pointer_v<K> || std::is_null_pointer_v<K>) {
        return key == nullptr;
    } else if constexpr (std::is_same_v<K, Base::Value>) {
        return key.IsNull();
    } else if constexpr (requires { key.has_value(); }) {
        return !key.has_value();
    } else {
        return false;
    }
}
}  // namespace Detail

// A map with a name of its own.
template <class K, class V>
class KeyValueContainer {
public:
    class DataObject {
    public:
        DataObject() = default;
        DataObject(K key, V value) : key_(std::move(key)), value_(std::move(value)) {}
        const K& Key() const { return key_; }
        void Key(K key) { key_ = std::move(key); }
        const V& Value() const { return value_; }
        V& Value() { return value_; }
        void Value(V value) { value_ = std::move(value); }

    private:
        K key_{};
        V value_{};
    };

    KeyValueContainer() = default;
    explicit KeyValueContainer(K containerKey) : containerKey_(std::move(containerKey)) {}

    const K& ContainerKey() const { return containerKey_; }
    void ContainerKey(K key) { containerKey_ = std::move(key); }

    // The stored value, or the empty value when the key is absent.
    V Get(const K& key) const {
        if (Detail::IsNullKey(key)) {
            return V{};
        }
        if (const DataObject* entry = dataMap_.get(key)) {
            return entry->Value();
        }
        return V{};
    }

    // A null key is ignored; a present key takes the new value only with updateIfExists.
    void Put(const K& key, V value, bool updateIfExists) {
        if (Detail::IsNullKey(key)) {
            return;
        }
        if (DataObject* entry = dataMap_.get(key)) {
            if (updateIfExists) {
                entry->Value(std::move(value));
            }
            return;
        }
        dataMap_.insert(key, DataObject(key, std::move(value)));
    }

    void Remove(const K& key) {
        if (!Detail::IsNullKey(key)) {
            dataMap_.erase(key);
        }
    }

    bool Contains(const K& key) const { return !Detail::IsNullKey(key) && dataMap_.contains(key); }

    void Clear() { dataMap_.clear(); }
    std::int32_t Count() const { return static_cast<std::int32_t>(dataMap_.size()); }

    // Entries in insertion order.
    const Base::OrderedMap<K, DataObject>& Entries() const { return dataMap_; }

private:
    Base::OrderedMap<K, DataObject> dataMap_;
    K containerKey_{};
};

}  // namespace Corvane::Framework::Core::Collections
