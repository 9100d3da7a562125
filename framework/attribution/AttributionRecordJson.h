#pragma once

#include <nlohmann/json.hpp>

#include <cstdint>
#include <limits>
#include <optional>
#include <string>
#include <string_view>

namespace Corvane::Framework::Services::Attribution {

// Reading the members of the persisted attribution records: each gives none for a member that is
// missing or not of its type, so that a damaged record can be told from a good one.
class AttributionRecordJson {
public:
    // The JSON object of the text; none for a text that is not JSON or not an object. Never throws.
    static std::optional<nlohmann::json> ParseObject(std::string_view text) noexcept {
        try {
            nlohmann::json j = nlohmann::json::parse(text, nullptr, false);
            if (!j.is_object()) {
                return std::nullopt;
            }
            return j;
        } catch (...) {
            return std::nullopt;
        }
    }

    static std::optional<std::int64_t> Int64(const nlohmann::json& object, const char* name) {
        const auto it = object.find(name);
        if (it == object.end() || !it->is_number_integer()) {
            return std::nullopt;
        }
        if (it->is_number_unsigned()) {
            const auto value = it->get<std::uint64_t>();
            if (value > static_cast<std::uint64_t>(std::numeric_limits<std::int64_t>::max())) {
                return std::nullopt;
            }
            return static_cast<std::int64_t>(value);
        }
        return it->get<std::int64_t>();
    }

    static std::optional<std::int32_t> Int32(const nlohmann::json& object, const char* name) {
        const std::optional<std::int64_t> value = Int64(object, name);
        if (!value || *value < std::numeric_limits<std::int32_t>::min() ||
            *value > std::numeric_limits<std::int32_t>::max()) {
            return std::nullopt;
        }
        return static_cast<std::int32_t>(*value);
    }

    static std::optional<bool> Bool(const nlohmann::json& object, const char* name) {
        const auto it = object.find(name);
        if (it == object.end() || !it->is_boolean()) {
            return std::nullopt;
        }
        return it->get<bool>();
    }

    static std::optional<std::string> Text(const nlohmann::json& object, const char* name) {
        const auto it = object.find(name);
        if (it == object.end() || !it->is_string()) {
            return std::nullopt;
        }
        return it->get<std::string>();
    }

    // The compact text of a record; text that is not UTF-8 is written with replacement characters.
    static std::string Dump(const nlohmann::ordered_json& record) {
        return record.dump(-1, ' ', false, nlohmann::ordered_json::error_handler_t::replace);
    }
};

}  // namespace Corvane::Framework::Services::Attribution
