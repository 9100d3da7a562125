/*
 * Turns free-form JSON values into the text used in validation strings, and reads and writes
 * optional JSON members. The readers share one rule: a missing member leaves the old value and
 * null clears it.
 */
#include "framework/consent/Adapters/Response/ResponseFields.h"

#include "base/Text.h"

namespace Corvane::Framework::Services::Compliance::Adapters::Response {

// The result goes into signed texts, so a changed format for one type would break the match with
// the server's signature.
std::string ResponseFields::Text(const Json& value) {
    std::string out;
    switch (value.type()) {
        case Json::value_t::string:
            return value.get_ref<const std::string&>();
        case Json::value_t::boolean:
            return std::string(Base::BoolText(value.get<bool>()));
        case Json::value_t::number_integer:
            Base::AppendInt(out, value.get<std::int64_t>());
            return out;
        // nlohmann parses non-negative integers as unsigned, so 7 comes through here and -7
        // through the case above.
        case Json::value_t::number_unsigned:
            Base::AppendUInt(out, value.get<std::uint64_t>());
            return out;
        case Json::value_t::number_float:
            return Base::DoubleText(value.get<double>());
        // An indent of -1 gives one line without spaces, such as {"a":1}.
        case Json::value_t::object:
        case Json::value_t::array:
            // Texts keep their bytes; a text that is no UTF-8 has each bad byte replaced.
            return value.dump(-1, ' ', false, Json::error_handler_t::replace);
        // Null ends here and gives an empty text.
        default:
            return out;
    }
}

std::string ResponseFields::MemberText(const Json& object, const char* key) {
    auto it = object.find(key);
    return it == object.end() ? std::string() : Text(*it);
}

void ResponseFields::ReadObject(const Json& json, const char* key, std::optional<Json>& value) {
    auto it = json.find(key);
    if (it == json.end()) {
        // The caller's value stays, so reading into a filled record overwrites just the members
        // present.
        return;
    }
    if (it->is_null()) {
        value.reset();
    } else if (it->is_object()) {
        value = *it;
    } else {
        // 302 is the id nlohmann uses for a wrong type, so callers can treat this like the
        // library's own error.
        throw Json::type_error::create(
            302, std::string("member \"") + key + "\" must be an object, not " + it->type_name(), &*it);
    }
}

void ResponseFields::ReadAny(const Json& json, const char* key, std::optional<Json>& value) {
    auto it = json.find(key);
    if (it == json.end()) {
        return;
    }
    if (it->is_null()) {
        value.reset();
    } else {
        value = *it;
    }
}

void ResponseFields::Write(Json& json, const char* key, const std::optional<Json>& value) {
    json[key] = value ? *value : Json(nullptr);
}

}  // namespace Corvane::Framework::Services::Compliance::Adapters::Response
