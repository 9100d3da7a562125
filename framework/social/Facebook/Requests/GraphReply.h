#pragma once

#include <nlohmann/json.hpp>

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace Corvane::Framework::Services::SocialNetwork::Facebook::Requests {

// Reading of graph replies of the shapes the requests expect. Nothing here throws: a reply of
// another shape gives false with a parse-error text ("Unexpected graph reply: ...").
class GraphReply {
public:
    // The reply text as a JSON object.
    [[nodiscard]] static bool ParseObject(std::string_view raw, nlohmann::json& reply, std::string& error);
    // The list under "data".
    [[nodiscard]] static const nlohmann::json* DataList(const nlohmann::json& reply, std::string& error);
    // An entry of a list that must be an object.
    [[nodiscard]] static bool IsObject(const nlohmann::json& entry, std::string& error);
    // A text that must be there.
    [[nodiscard]] static bool Text(const nlohmann::json& object, std::string_view key, std::string& value,
                                   std::string& error);
    // A text that may be absent or null (none then).
    [[nodiscard]] static bool OptionalText(const nlohmann::json& object, std::string_view key,
                                           std::optional<std::string>& value, std::string& error);
    // A 64-bit signed integer that must be there.
    [[nodiscard]] static bool Integer(const nlohmann::json& object, std::string_view key, std::int64_t& value,
                                      std::string& error);
    // An object that must be there.
    [[nodiscard]] static const nlohmann::json* Object(const nlohmann::json& object, std::string_view key,
                                                      std::string& error);
};

}  // namespace Corvane::Framework::Services::SocialNetwork::Facebook::Requests
