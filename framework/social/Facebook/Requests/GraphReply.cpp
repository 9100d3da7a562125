/*
 * Checks graph replies step by step and reports the first mismatch as text. ParseObject comes
 * first, and the other readers then look up members in the object it filled. The pointers that
 * DataList and Object return lead into the caller's JSON value, so that value has to stay alive
 * and unchanged while they are used. On failure the text, integer and optional-text readers leave
 * the output value as it was and set only the error.
 */
#include "framework/social/Facebook/Requests/GraphReply.h"

#include <limits>

namespace Corvane::Framework::Services::SocialNetwork::Facebook::Requests {

namespace {

std::string Unexpected(std::string_view what) {
    std::string text = "Unexpected graph reply: ";
    text += what;
    return text;
}

// For example, key data with "is missing or not a list" gives: Unexpected graph reply: "data" is
// missing or not a list.
std::string Member(std::string_view key, std::string_view what) {
    std::string text = "\"";
    text += key;
    text += "\" ";
    text += what;
    return Unexpected(text);
}

// Returns null for an absent key, so callers can test absence and type together without an
// exception.
const nlohmann::json* Find(const nlohmann::json& object, std::string_view key) {
    auto it = object.find(key);
    return it == object.end() ? nullptr : &*it;
}

}  // namespace

bool GraphReply::ParseObject(std::string_view raw, nlohmann::json& reply, std::string& error) {
    // The false argument turns off parse exceptions; bad input then gives a discarded value, which
    // the next check catches.
    reply = nlohmann::json::parse(raw, nullptr, false);
    if (reply.is_discarded()) {
        error = Unexpected("not JSON");
        return false;
    }
    if (!reply.is_object()) {
        error = Unexpected("not a JSON object");
        return false;
    }
    return true;
}

const nlohmann::json* GraphReply::DataList(const nlohmann::json& reply, std::string& error) {
    const nlohmann::json* data = Find(reply, "data");
    if (!data || !data->is_array()) {
        error = Member("data", "is missing or not a list");
        return nullptr;
    }
    return data;
}

bool GraphReply::IsObject(const nlohmann::json& entry, std::string& error) {
    if (!entry.is_object()) {
        error = Unexpected("an entry of \"data\" is not an object");
        return false;
    }
    return true;
}

// An empty string passes, as only presence and type are checked.
bool GraphReply::Text(const nlohmann::json& object, std::string_view key, std::string& value,
                      std::string& error) {
    const nlohmann::json* member = Find(object, key);
    if (!member || !member->is_string()) {
        error = Member(key, "is missing or not a text");
        return false;
    }
    value = member->get_ref<const std::string&>();
    return true;
}

bool GraphReply::OptionalText(const nlohmann::json& object, std::string_view key,
                              std::optional<std::string>& value, std::string& error) {
    const nlohmann::json* member = Find(object, key);
    if (!member || member->is_null()) {
        // Clears any earlier value, so a reused optional does not keep a stale text.
        value.reset();
        return true;
    }
    if (!member->is_string()) {
        error = Member(key, "is not a text");
        return false;
    }
    value = member->get_ref<const std::string&>();
    return true;
}

// The library parses non-negative integers as unsigned and negative ones as signed, and counts
// both as integers. A value such as 5.0 is a float and is refused.
bool GraphReply::Integer(const nlohmann::json& object, std::string_view key, std::int64_t& value,
                         std::string& error) {
    const nlohmann::json* member = Find(object, key);
    if (member && member->is_number_integer()) {
        if (member->is_number_unsigned()) {
            const auto u = member->get<std::uint64_t>();
            // The cast is exact only up to 9223372036854775807; one more falls through to the
            // error instead of wrapping to a negative number.
            if (u <= static_cast<std::uint64_t>(std::numeric_limits<std::int64_t>::max())) {
                value = static_cast<std::int64_t>(u);
                return true;
            }
        } else {
            value = member->get<std::int64_t>();
            return true;
        }
    }
    error = Member(key, "is missing or not a 64-bit integer");
    return false;
}

const nlohmann::json* GraphReply::Object(const nlohmann::json& object, std::string_view key,
                                         std::string& error) {
    const nlohmann::json* member = Find(object, key);
    if (!member || !member->is_object()) {
        error = Member(key, "is missing or not an object");
        return nullptr;
    }
    return member;
}

}  // namespace Corvane::Framework::Services::SocialNetwork::Facebook::Requests
