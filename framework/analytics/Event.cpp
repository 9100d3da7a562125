/*
 * Turns a record into compact JSON and back. Writing is done by hand, member by member in a fixed
 * order, while reading goes through a JSON parser and accepts the members in any order. The key
 * names appear in both directions and must be changed together. Whatever is wrong with the input,
 * the reader reports it as EventFormatError.
 */
#include "framework/analytics/Event.h"

#include <limits>

#include <nlohmann/json.hpp>

#include "base/Text.h"
#include "framework/analytics/AnalyticsErrors.h"
#include "framework/analytics/Libraries/CompactJson.h"

namespace Corvane::Framework::Services::Analytics::SDK {

namespace {

using Json = nlohmann::ordered_json;
using Libraries::CompactJson;

// Being noreturn, it lets the readers below end in a refusal without returning a value.
[[noreturn]] void Refuse(std::string_view member, std::string_view what) {
    throw EventFormatError("\"" + std::string(member) + "\" " + std::string(what));
}

// Null becomes none, which stays distinct from an empty text.
std::optional<std::string> OptionalText(const Json& value, std::string_view member) {
    if (value.is_null()) {
        return std::nullopt;
    }
    if (!value.is_string()) {
        Refuse(member, "is not a text");
    }
    return value.get<std::string>();
}

TextMap Map(const Json& value, std::string_view member) {
    TextMap map;
    if (value.is_null()) {
        return map;
    }
    if (!value.is_object()) {
        Refuse(member, "is not an object");
    }
    map.reserve(value.size());
    for (const auto& [key, entry] : value.items()) {
        // A bad entry is reported under the name of the enclosing member, not under its own key.
        map.insert_or_assign(key, OptionalText(entry, member));
    }
    return map;
}

// The parser stores non-negative whole numbers as unsigned, so 1700000000 takes the second branch
// and -5 the first. 9223372036854775808 is one above the signed maximum and is refused, as is a
// fraction such as 1.5.
std::int64_t Timestamp(const Json& value) {
    if (value.is_number_integer() && !value.is_number_unsigned()) {
        return value.get<std::int64_t>();
    }
    if (value.is_number_unsigned()) {
        const auto n = value.get<std::uint64_t>();
        if (n <= static_cast<std::uint64_t>(std::numeric_limits<std::int64_t>::max())) {
            return static_cast<std::int64_t>(n);
        }
    }
    Refuse("t", "is not a 64-bit whole number");
}

}  // namespace

std::string Event::ToJson() const {
    std::string out;
    out.reserve(256);
    AppendJson(out);
    return out;
}

// Appends without clearing, so a caller can build a longer text around it. A default record with t
// = 5 gives {"t":5,"u":null,"a":null,"e":"","s":{},"d":{},"p":null}.
void Event::AppendJson(std::string& out) const {
    out += "{\"t\":";
    Base::AppendInt(out, t);
    out += ",\"u\":";
    CompactJson::AppendString(out, u);
    out += ",\"a\":";
    CompactJson::AppendString(out, a);
    out += ",\"e\":";
    CompactJson::AppendString(out, std::string_view(e));
    out += ",\"s\":";
    CompactJson::AppendObject(out, s);
    out += ",\"d\":";
    CompactJson::AppendObject(out, d);
    out += ",\"p\":";
    // No payload is written as null and an empty one as {}, and FromJson keeps the two apart.
    if (p) {
        CompactJson::AppendObject(out, *p);
    } else {
        out += "null";
    }
    out.push_back('}');
}

Event Event::FromJson(std::string_view json) {
    Json root;
    try {
        root = Json::parse(json);
    } catch (const Json::exception& e) {
        throw EventFormatError(std::string("not JSON: ") + e.what());
    }
    if (!root.is_object()) {
        throw EventFormatError("not a JSON object");
    }
    Event ev;
    for (const auto& [key, value] : root.items()) {
        if (key == "t") {
            ev.t = Timestamp(value);
        } else if (key == "u") {
            ev.u = OptionalText(value, key);
        } else if (key == "a") {
            ev.a = OptionalText(value, key);
        } else if (key == "e") {
            // The kind cannot be none, so null is read as an empty text.
            ev.e = OptionalText(value, key).value_or(std::string());
        } else if (key == "s") {
            ev.s = Map(value, key);
        } else if (key == "d") {
            ev.d = Map(value, key);
        } else if (key == "p") {
            if (value.is_null()) {
                ev.p.reset();
            } else {
                ev.p = Map(value, key);
            }
        }
    }
    return ev;
}

}  // namespace Corvane::Framework::Services::Analytics::SDK
