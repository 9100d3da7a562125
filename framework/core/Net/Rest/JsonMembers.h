#pragma once

#include <nlohmann/json.hpp>

#include <cstdint>
#include <optional>
#include <string>

namespace Corvane::Framework::Core::Network::Rest {

// Typed members of the REST records. Writing puts every member, an absent one as null. Reading
// leaves a member that the object lacks as it is, takes null for an absent text or optional
// number, and throws nlohmann::json::type_error for a value of another type (a number where a
// text belongs, a fraction or an out-of-range number where an integer belongs, null where a
// plain number belongs).
class JsonMembers {
public:
    using Json = nlohmann::ordered_json;

    static void Write(Json& json, const char* key, const std::optional<std::string>& value);
    static void Write(Json& json, const char* key, std::int64_t value);
    static void Write(Json& json, const char* key, std::int32_t value);
    static void Write(Json& json, const char* key, const std::optional<std::int32_t>& value);

    // Throws nlohmann::json::type_error unless the value is an object.
    static void RequireObject(const Json& json);
    static void Read(const Json& json, const char* key, std::optional<std::string>& value);
    static void Read(const Json& json, const char* key, std::int64_t& value);
    static void Read(const Json& json, const char* key, std::int32_t& value);
    static void Read(const Json& json, const char* key, std::optional<std::int32_t>& value);
};

}  // namespace Corvane::Framework::Core::Network::Rest
