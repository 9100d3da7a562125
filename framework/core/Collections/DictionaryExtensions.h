#pragma once

#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <type_traits>
#include <utility>

#include "base/Value.h"

namespace Corvane::Framework::Core::Collections {

namespace Detail {

template <class T>
struct IsOptional : std::false_type {};
template <class T>
struct IsOptional<std::optional<T>> : std::true_type {};

template <class T>
struct IsSmartPointer : std::false_type {};
template <class T>
struct IsSmartPointer<std::shared_ptr<T>> : std::true_type {};
template <class T, class D>
struct IsSmartPointer<std::unique_ptr<T, D>> : std::true_type {};

// Whether the value is the default of its type: null for values, optionals and pointers, zero for
// numbers and enumerations. Texts, containers and records are never empty: an empty text is a value.
template <class T>
bool IsEmptyValue(const T& value) {
    if constexpr (std::is_same_v<T, Base::Value>) {
        return value.IsNull();
    } else if constexpr (IsOptional<T>::value) {
        return !value.has_value();
    } else if constexpr (std::is_pointer_v<T> || IsSmartPointer<T>::value) {
        return value == nullptr;
    } else if constexpr (std::is_arithmetic_v<T> || std::is_enum_v<T>) {
        return value == T{};
    } else {
        return false;
    }
}

// The value type of a map: std::map and std::unordered_map name it, Base::OrderedMap holds pairs.
template <class Map>
using MappedOf = std::remove_cvref_t<decltype(std::declval<const Map&>().begin()->second)>;

}  // namespace Detail

class DictionaryExtensions {
public:
    // The value stored under the key, or the fallback when the key is missing or its value is the
    // empty value of its type. Works on any map from text to T (std::map, std::unordered_map,
    // Base::OrderedMap).
    template <class Map, class T = Detail::MappedOf<Map>>
    static T Get(const Map& dict, const std::string& key, const std::type_identity_t<T>& optional) {
        auto it = dict.find(key);
        if (it != dict.end() && !Detail::IsEmptyValue(it->second)) {
            return it->second;
        }
        return optional;
    }
};

}  // namespace Corvane::Framework::Core::Collections
