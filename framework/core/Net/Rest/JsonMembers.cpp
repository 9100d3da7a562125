/*
 * Moves single members between C++ fields and a JSON object and holds the type rules that the
 * records rely on. The Read overloads look a key up themselves and pass integers through one
 * shared range check, and a value that does not fit ends in one function that throws. A field is
 * assigned only after its value has passed, so a failed read leaves that field as it was.
 */
#include "framework/core/Net/Rest/JsonMembers.h"

#include <limits>
#include <string>

namespace Corvane::Framework::Core::Network::Rest {

namespace {

using Json = JsonMembers::Json;

// The message names the key and the type found but not the value.
[[noreturn]] void WrongType(const char* key, const Json& value, const char* expected) {
    throw Json::type_error::create(
        302, std::string("member \"") + key + "\" must be " + expected + ", not " + value.type_name(),
        &value);
}

std::int64_t Integer(const char* key, const Json& value, std::int64_t min, std::int64_t max) {
    if (value.is_number_integer()) {
        // The library parses a non-negative number as unsigned, so it is compared with max in 64
        // unsigned bits before the cast; 3000000000 for a 32-bit field exceeds 2147483647 and
        // throws. min needs no check here, as it is below zero in both ranges used.
        if (value.is_number_unsigned()) {
            auto u = value.get<std::uint64_t>();
            if (u <= static_cast<std::uint64_t>(max)) {
                return static_cast<std::int64_t>(u);
            }
        } else {
            auto i = value.get<std::int64_t>();
            if (i >= min && i <= max) {
                return i;
            }
        }
        WrongType(key, value, "an integer in range");
    }
    // Fractions land here, even 1.0, which the library stores as a float.
    WrongType(key, value, "an integer");
}

}  // namespace

void JsonMembers::Write(Json& json, const char* key, const std::optional<std::string>& value) {
    json[key] = value ? Json(*value) : Json(nullptr);
}

void JsonMembers::Write(Json& json, const char* key, std::int64_t value) {
    json[key] = value;
}

void JsonMembers::Write(Json& json, const char* key, std::int32_t value) {
    json[key] = value;
}

void JsonMembers::Write(Json& json, const char* key, const std::optional<std::int32_t>& value) {
    json[key] = value ? Json(*value) : Json(nullptr);
}

// find on an array or a number yields end, so without this check such a value would pass as a
// record with no members.
void JsonMembers::RequireObject(const Json& json) {
    if (!json.is_object()) {
        throw Json::type_error::create(
            302, std::string("a record must be an object, not ") + json.type_name(), &json);
    }
}

void JsonMembers::Read(const Json& json, const char* key, std::optional<std::string>& value) {
    auto it = json.find(key);
    if (it == json.end()) {
        return;
    }
    if (it->is_null()) {
        value.reset();
    } else if (it->is_string()) {
        value = it->get<std::string>();
    } else {
        WrongType(key, *it, "a string");
    }
}

void JsonMembers::Read(const Json& json, const char* key, std::int64_t& value) {
    auto it = json.find(key);
    if (it != json.end()) {
        value = Integer(key, *it, std::numeric_limits<std::int64_t>::min(),
                        std::numeric_limits<std::int64_t>::max());
    }
}

void JsonMembers::Read(const Json& json, const char* key, std::int32_t& value) {
    auto it = json.find(key);
    if (it != json.end()) {
        value = static_cast<std::int32_t>(Integer(key, *it, std::numeric_limits<std::int32_t>::min(),
                                                  std::numeric_limits<std::int32_t>::max()));
    }
}

void JsonMembers::Read(const Json& json, const char* key, std::optional<std::int32_t>& value) {
    auto it = json.find(key);
    if (it == json.end()) {
        return;
    }
    if (it->is_null()) {
        value.reset();
        return;
    }
    value = static_cast<std::int32_t>(Integer(key, *it, std::numeric_limits<std::int32_t>::min(),
                                              std::numeric_limits<std::int32_t>::max()));
}

}  // namespace Corvane::Framework::Core::Network::Rest
