/*
 * Converts a test instance between its fields and JSON by two routes. WriteJson and ReadJson work
 * on a parsed tree, while ToJson and FromJson work on text directly and carry the variant as a
 * slice of JSON text instead of building its tree. Both routes have to agree on member names, and
 * both writers on their order. The variant can also be read as a map of typed values, for which
 * its tree is needed.
 */
#include "framework/abtest/ABTestInstanceData.h"

#include <algorithm>
#include <cstdint>
#include <utility>

#include "framework/abtest/JsonScanner.h"
#include "framework/core/Net/Rest/JsonMembers.h"

namespace Corvane::Framework::Services::ABTest {

namespace {

using Core::Network::Rest::JsonMembers;

::Base::Value ValueOf(const nlohmann::ordered_json& json) {
    switch (json.type()) {
        case nlohmann::ordered_json::value_t::string:
            return ::Base::Value(json.get_ref<const std::string&>());
        case nlohmann::ordered_json::value_t::boolean:
            return ::Base::Value(json.get<bool>());
        case nlohmann::ordered_json::value_t::number_integer:
            return ::Base::Value(json.get<std::int64_t>());
        // The parser stores a non-negative integer as unsigned, so a plain 5 arrives here and not
        // in the signed case. Values up to 9223372036854775807 become 64-bit integers;
        // 9223372036854775808 no longer fits and becomes a double, which may lose its low digits.
        case nlohmann::ordered_json::value_t::number_unsigned: {
            const std::uint64_t number = json.get<std::uint64_t>();
            if (number <= static_cast<std::uint64_t>(INT64_MAX)) {
                return ::Base::Value(static_cast<std::int64_t>(number));
            }
            return ::Base::Value(json.get<double>());
        }
        case nlohmann::ordered_json::value_t::number_float:
            return ::Base::Value(json.get<double>());
        case nlohmann::ordered_json::value_t::null:
            return ::Base::Value();
        // Objects and arrays are not unpacked further: the map holds their JSON as one value.
        default:
            return ::Base::Value(json);
    }
}

}  // namespace

// Parameters and members share their names; in each initializer the outer name is the member and
// the one inside std::move is the parameter.
ABTestInstanceData::ABTestInstanceData(
    std::optional<std::string> testKey, std::optional<std::string> variantKey,
    std::shared_ptr<const ABTestVariantData> variantData, std::optional<std::string> testStatus,
    std::optional<std::string> registerTimestamp, std::optional<std::string> leaveTimestamp,
    std::optional<std::string> testStartTimestamp, std::optional<std::string> testEndTimestamp,
    std::optional<std::string> testInstanceStatus, std::optional<std::string> registerAppVersion,
    std::optional<std::string> registerBuildNumber, std::optional<std::string> testSlug)
    : testKey(std::move(testKey)),
      variantKey(std::move(variantKey)),
      variantData(std::move(variantData)),
      testStatus(std::move(testStatus)),
      registerTimestamp(std::move(registerTimestamp)),
      leaveTimestamp(std::move(leaveTimestamp)),
      testStartTimestamp(std::move(testStartTimestamp)),
      testEndTimestamp(std::move(testEndTimestamp)),
      testInstanceStatus(std::move(testInstanceStatus)),
      registerAppVersion(std::move(registerAppVersion)),
      registerBuildNumber(std::move(registerBuildNumber)),
      testSlug(std::move(testSlug)) {}

std::optional<std::string> ABTestInstanceData::VariantDataAsStr() const {
    if (!variantData) {
        return std::nullopt;
    }
    return variantData->Text();
}

std::optional<ABTestInstanceData::VariantDictionary> ABTestInstanceData::VariantDataAsDict() const {
    if (!HasVariantObject()) {
        return std::nullopt;
    }
    const Json& tree = variantData->Tree();
    // The tree is tested too before the loop, because items() on an array would hand out the
    // indexes as keys.
    if (!tree.is_object()) {
        return std::nullopt;
    }
    VariantDictionary dictionary;
    for (const auto& [key, value] : tree.items()) {
        dictionary.insert_or_assign(key, ValueOf(value));
    }
    return dictionary;
}

// The service clones an offer before stamping register facts and status on it, so the record
// inside the response keeps its values. Sharing the variant is possible because it is held as
// const.
std::shared_ptr<ABTestInstanceData> ABTestInstanceData::Clone() const {
    return std::make_shared<ABTestInstanceData>(*this);
}

void ABTestInstanceData::WriteJson(Json& json) const {
    JsonMembers::Write(json, "testKey", testKey);
    JsonMembers::Write(json, "variantKey", variantKey);
    // Written as a nested JSON value, not as a string that holds JSON.
    json["variantData"] = variantData ? variantData->Tree() : Json();
    JsonMembers::Write(json, "testStatus", testStatus);
    JsonMembers::Write(json, "registerTimestamp", registerTimestamp);
    JsonMembers::Write(json, "leaveTimestamp", leaveTimestamp);
    JsonMembers::Write(json, "startDate", testStartTimestamp);
    JsonMembers::Write(json, "endDate", testEndTimestamp);
    JsonMembers::Write(json, "testInstanceStatus", testInstanceStatus);
    JsonMembers::Write(json, "registerAppVersion", registerAppVersion);
    JsonMembers::Write(json, "registerBuildNumber", registerBuildNumber);
    JsonMembers::Write(json, "testSlug", testSlug);
}

void ABTestInstanceData::ReadJson(const Json& json) {
    JsonMembers::RequireObject(json);
    JsonMembers::Read(json, "testKey", testKey);
    JsonMembers::Read(json, "variantKey", variantKey);
    // A missing member keeps the present variant, whereas an explicit null drops it.
    if (const auto it = json.find("variantData"); it != json.end()) {
        variantData = it->is_null() ? nullptr : Variant(*it);
    }
    JsonMembers::Read(json, "testStatus", testStatus);
    JsonMembers::Read(json, "registerTimestamp", registerTimestamp);
    JsonMembers::Read(json, "leaveTimestamp", leaveTimestamp);
    JsonMembers::Read(json, "startDate", testStartTimestamp);
    JsonMembers::Read(json, "endDate", testEndTimestamp);
    JsonMembers::Read(json, "testInstanceStatus", testInstanceStatus);
    JsonMembers::Read(json, "registerAppVersion", registerAppVersion);
    JsonMembers::Read(json, "registerBuildNumber", registerBuildNumber);
    JsonMembers::Read(json, "testSlug", testSlug);
}

namespace {

void AppendText(std::string& out, const char* key, const std::optional<std::string>& value,
                bool first = false) {
    // The comma goes before a member, so the first one has to say that it is first; otherwise the
    // object would open with a comma.
    if (!first) {
        out += ',';
    }
    out += '"';
    out += key;
    out += "\":";
    if (!value) {
        out += "null";
        return;
    }
    // Printable ASCII without a quote or backslash needs no escaping and is copied as it is.
    // Anything else, such as a"b or a letter outside ASCII, goes through nlohmann's dump, which
    // escapes it and throws on invalid UTF-8.
    const bool plain = std::all_of(value->begin(), value->end(), [](char c) {
        const auto byte = static_cast<unsigned char>(c);
        return byte >= 0x20 && byte < 0x80 && c != '"' && c != '\\';
    });
    if (plain) {
        out += '"';
        out += *value;
        out += '"';
    } else {
        out += nlohmann::ordered_json(*value).dump();
    }
}

// The member's text: a string or null; any other value is a member of the wrong type.
std::optional<std::string> TextMember(const char* key, std::string_view token) {
    // The token is raw JSON text with its quotes still on. The bare word null means no value,
    // while a quoted "null" starts with a quote and is decoded to a four-letter text.
    if (token == "null") {
        return std::nullopt;
    }
    if (token.empty() || token.front() != '"') {
        throw nlohmann::ordered_json::type_error::create(
            302, std::string("the member ") + key + " is not a text", nullptr);
    }
    return JsonScanner::Decode(token);
}

// Ties a JSON name to the member it fills, so that FromJson can assign through a pointer to member
// without a branch for each name.
struct TextField {
    const char* name;
    std::optional<std::string> ABTestInstanceData::*field;
};

// The names are those in the JSON, which differ from the members for startDate and endDate.
// variantData is not listed, since it is no text and FromJson handles it before searching this
// table. A new text member needs an entry here and a line in ToJson, WriteJson and ReadJson.
constexpr TextField kTextFields[] = {
    {"testKey", &ABTestInstanceData::testKey},
    {"variantKey", &ABTestInstanceData::variantKey},
    {"testStatus", &ABTestInstanceData::testStatus},
    {"registerTimestamp", &ABTestInstanceData::registerTimestamp},
    {"leaveTimestamp", &ABTestInstanceData::leaveTimestamp},
    {"startDate", &ABTestInstanceData::testStartTimestamp},
    {"endDate", &ABTestInstanceData::testEndTimestamp},
    {"testInstanceStatus", &ABTestInstanceData::testInstanceStatus},
    {"registerAppVersion", &ABTestInstanceData::registerAppVersion},
    {"registerBuildNumber", &ABTestInstanceData::registerBuildNumber},
    {"testSlug", &ABTestInstanceData::testSlug},
};

}  // namespace

std::string ABTestInstanceData::ToJson() const {
    std::string out;
    // Room for the fixed members plus the variant, to save reallocations; a longer result still
    // grows as needed.
    out.reserve(256 + (variantData ? variantData->Text().size() : 0));
    out += '{';
    AppendText(out, "testKey", testKey, true);
    AppendText(out, "variantKey", variantKey);
    out += ",\"variantData\":";
    // The variant's text is JSON already, so it goes in without quotes or escaping.
    out += variantData ? variantData->Text() : std::string("null");
    AppendText(out, "testStatus", testStatus);
    AppendText(out, "registerTimestamp", registerTimestamp);
    AppendText(out, "leaveTimestamp", leaveTimestamp);
    AppendText(out, "startDate", testStartTimestamp);
    AppendText(out, "endDate", testEndTimestamp);
    AppendText(out, "testInstanceStatus", testInstanceStatus);
    AppendText(out, "registerAppVersion", registerAppVersion);
    AppendText(out, "registerBuildNumber", registerBuildNumber);
    AppendText(out, "testSlug", testSlug);
    out += '}';
    return out;
}

// Reads the text in one pass: each value is taken as a slice, and the key decides whether it is
// decoded, kept as variant text or passed over. Members that do not occur stay empty. When a key
// occurs twice the later value wins, so {"testKey":"a","testKey":"b"} gives b.
std::shared_ptr<ABTestInstanceData> ABTestInstanceData::FromJson(std::string_view text) {
    JsonScanner scanner(text);
    if (scanner.Peek() != '{') {
        // The literal null is no record; any other value cannot be one.
        const std::string_view value = scanner.Value();
        // Checked before the value is judged, so null followed by more text is a syntax error and
        // not an empty result.
        if (!scanner.AtEnd()) {
            throw Json::parse_error::create(101, scanner.Position() + 1, "syntax error: text after the value",
                                            nullptr);
        }
        if (value == "null") {
            return nullptr;
        }
        throw Json::type_error::create(302, "a test instance is a JSON object", nullptr);
    }
    auto record = std::make_shared<ABTestInstanceData>();
    scanner.Expect('{');
    // An empty object is a valid record with no member set; the loop below expects at least one
    // key.
    if (!scanner.Take('}')) {
        do {
            // The key is decoded before it is compared, so a name spelled with escapes still
            // matches.
            const std::string key = JsonScanner::Decode(scanner.StringToken());
            scanner.Expect(':');
            const std::string_view value = scanner.Value();
            if (key == "variantData") {
                // The slice points into the caller's text, so it is copied into a string that the
                // variant can keep.
                record->variantData = value == "null"
                                          ? nullptr
                                          : std::make_shared<const ABTestVariantData>(
                                                ABTestVariantData::FromCheckedText(std::string(value)));
                // In a do-while loop continue jumps to the condition, so the comma after the
                // variant is still consumed.
                continue;
            }
            // A key found in neither place falls out of this loop and its value is ignored, so
            // extra members do no harm.
            for (const TextField& field : kTextFields) {
                if (key == field.name) {
                    (*record).*field.field = TextMember(field.name, value);
                    break;
                }
            }
        } while (scanner.Take(','));
        scanner.Expect('}');
    }
    if (!scanner.AtEnd()) {
        throw Json::parse_error::create(101, scanner.Position() + 1, "syntax error: text after the record",
                                        nullptr);
    }
    return record;
}

}  // namespace Corvane::Framework::Services::ABTest
