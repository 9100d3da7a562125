#pragma once

#include <nlohmann/json.hpp>

#include <optional>
#include <string>

namespace Corvane::Framework::Services::Compliance::Adapters::Request {

// The members of the consent API's request records that the REST layer's member helpers do not
// cover, and the "set" test of their checks.
class RequestFields {
public:
    using Json = nlohmann::ordered_json;

    // Neither absent nor empty.
    static bool IsSet(const std::optional<std::string>& text) { return text && !text->empty(); }

    static void Write(Json& json, const char* key, bool value) { json[key] = value; }
    // Absent as null.
    static void Write(Json& json, const char* key, const std::optional<bool>& value) {
        json[key] = value ? Json(*value) : Json(nullptr);
    }
    // A missing member leaves the value; anything but a boolean throws nlohmann's type_error.
    static void Read(const Json& json, const char* key, bool& value) {
        auto it = json.find(key);
        if (it != json.end()) {
            value = it->get<bool>();
        }
    }
    // As above; null gives absent.
    static void Read(const Json& json, const char* key, std::optional<bool>& value) {
        auto it = json.find(key);
        if (it == json.end()) {
            return;
        }
        if (it->is_null()) {
            value.reset();
        } else {
            value = it->get<bool>();
        }
    }
};

}  // namespace Corvane::Framework::Services::Compliance::Adapters::Request
