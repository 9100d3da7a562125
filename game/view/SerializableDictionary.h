#pragma once

#include <optional>
#include <vector>

#include "base/OrderedMap.h"

// A dictionary that the engine stores as two arrays of the same length, keys and values, paired by
// index. Before the engine writes it the arrays are made from the dictionary, in its order; after
// the engine has read them the dictionary is made from the arrays (a repeated key keeps its last
// value) and the arrays are dropped. Types of data assets derive from it with their own K and V.
template <class K, class V>
class SerializableDictionary {
public:
    virtual ~SerializableDictionary() = default;

    // A new T whose dictionary is new and empty.
    template <class T>
    static T New() {
        T made{};
        made.dictionary = Base::OrderedMap<K, V>();
        return made;
    }

    // The engine's before-write callback.
    void OnBeforeSerialize() {
        keys.emplace();
        values.emplace();
        keys->reserve(dictionary.size());
        values->reserve(dictionary.size());
        for (const auto& [key, value] : dictionary) {
            keys->push_back(key);
            values->push_back(value);
        }
    }

    // The engine's after-read callback. The arrays must be of the same length (the reader checks).
    void OnAfterDeserialize() {
        Base::OrderedMap<K, V> made;
        const std::size_t count = keys ? keys->size() : 0;
        made.reserve(count);
        for (std::size_t i = 0; i < count; ++i) {
            made.insert_or_assign((*keys)[i], (*values)[i]);
        }
        dictionary = std::move(made);
        keys.reset();
        values.reset();
    }

    std::optional<std::vector<K>> keys;
    std::optional<std::vector<V>> values;
    Base::OrderedMap<K, V> dictionary;

protected:
    SerializableDictionary() = default;
    SerializableDictionary(const SerializableDictionary&) = default;
    SerializableDictionary(SerializableDictionary&&) = default;
    SerializableDictionary& operator=(const SerializableDictionary&) = default;
    SerializableDictionary& operator=(SerializableDictionary&&) = default;
};
