#pragma once

#include <nlohmann/json.hpp>

#include <exception>
#include <optional>
#include <string>
#include <string_view>
#include <type_traits>
#include <typeinfo>

#include "base/TypeName.h"

namespace Corvane::Framework::Core::Json {

// JSON text of values through nlohmann's to_json/from_json; failures are logged, never thrown.
// A type converts through nlohmann::ordered_json (member order kept) when it has conversions for
// it, otherwise through nlohmann::json.
class JsonExtensions {
public:
    // The compact JSON text, or absent (logged at Error) when the value cannot be written.
    template <class T>
    static std::optional<std::string> Serialize(const T& data) noexcept {
        try {
            if constexpr (std::is_constructible_v<nlohmann::ordered_json, const T&>) {
                return nlohmann::ordered_json(data).dump();
            } else {
                return nlohmann::json(data).dump();
            }
        } catch (...) {
            // The value's own type: a record written through its base names its own class.
            LogFailure("Unable to serialize object type {0}", Base::TypeNameOf(typeid(data)),
                       std::current_exception());
        }
        return std::nullopt;
    }

    // The parsed value, or absent when the text cannot be read as a T (logged at Error). The JSON
    // null gives absent without a log line for class types.
    template <class T>
    static std::optional<T> Deserialize(std::string_view data) noexcept {
        try {
            if constexpr (FromOrdered<T>) {
                return Read<T, nlohmann::ordered_json>(data);
            } else {
                return Read<T, nlohmann::json>(data);
            }
        } catch (...) {
            LogFailure("Unable to deserialize json string {0}", data, std::current_exception());
        }
        return std::nullopt;
    }

private:
    template <class T>
    static constexpr bool FromOrdered = requires(const nlohmann::ordered_json& j) {
        j.template get<T>();
    };

    template <class T, class J>
    static std::optional<T> Read(std::string_view data) {
        const J j = J::parse(data);
        if constexpr (std::is_class_v<T>) {
            if (j.is_null()) {
                return std::nullopt;
            }
        }
        return j.template get<T>();
    }

    static void LogFailure(std::string_view message, std::string_view argument,
                           std::exception_ptr error) noexcept;
};

}  // namespace Corvane::Framework::Core::Json
