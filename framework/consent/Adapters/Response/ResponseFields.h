#pragma once

#include <nlohmann/json.hpp>

#include <optional>
#include <string>

namespace Corvane::Framework::Services::Compliance::Adapters::Response {

// The free-form members of the consent API's reply records.
class ResponseFields {
public:
    using Json = nlohmann::ordered_json;

    // The text form of a value in a validation string: a text as it is, a number in its invariant
    // decimal form, a boolean "True" or "False", an object or array as compact JSON, null as
    // nothing.
    static std::string Text(const Json& value);
    // The text form of member `key` of an object; nothing when it is missing.
    static std::string MemberText(const Json& object, const char* key);

    // A missing member leaves the value; null gives absent; anything but an object throws
    // nlohmann's type_error.
    static void ReadObject(const Json& json, const char* key, std::optional<Json>& value);
    // Any value; a missing member leaves it, null gives absent.
    static void ReadAny(const Json& json, const char* key, std::optional<Json>& value);
    // Absent as null.
    static void Write(Json& json, const char* key, const std::optional<Json>& value);
};

}  // namespace Corvane::Framework::Services::Compliance::Adapters::Response
