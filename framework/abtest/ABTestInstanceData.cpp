#include "framework/abtest/ABTestInstanceData.h"

#include <cstdint>
#include <utility>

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
        default:
            return ::Base::Value(json);
    }
}

}  // namespace

ABTestInstanceData::ABTestInstanceData(
    std::optional<std::string> testKey, std::optional<std::string> variantKey,
    std::shared_ptr<Json> variantData, std::optional<std::string> testStatus,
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
    return variantData->dump();
}

std::optional<ABTestInstanceData::VariantDictionary> ABTestInstanceData::VariantDataAsDict() const {
    if (!HasVariantObject()) {
        return std::nullopt;
    }
    VariantDictionary dictionary;
    for (const auto& [key, value] : variantData->items()) {
        dictionary.insert_or_assign(key, ValueOf(value));
    }
    return dictionary;
}

std::shared_ptr<ABTestInstanceData> ABTestInstanceData::Clone() const {
    return std::make_shared<ABTestInstanceData>(*this);
}

void ABTestInstanceData::WriteJson(Json& json) const {
    JsonMembers::Write(json, "testKey", testKey);
    JsonMembers::Write(json, "variantKey", variantKey);
    json["variantData"] = variantData ? *variantData : Json();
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
    if (const auto it = json.find("variantData"); it != json.end()) {
        variantData = it->is_null() ? nullptr : std::make_shared<Json>(*it);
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

std::string ABTestInstanceData::ToJson() const {
    Json json = Json::object();
    WriteJson(json);
    return json.dump();
}

std::shared_ptr<ABTestInstanceData> ABTestInstanceData::FromJson(std::string_view text) {
    Json json = Json::parse(text);
    if (json.is_null()) {
        return nullptr;
    }
    // The variant is moved out of the parsed text rather than copied.
    Json variant;
    if (json.is_object()) {
        if (const auto it = json.find("variantData"); it != json.end()) {
            variant = std::move(*it);
            json.erase(it);
        }
    }
    auto record = std::make_shared<ABTestInstanceData>();
    record->ReadJson(json);
    record->variantData = variant.is_null() ? nullptr : std::make_shared<Json>(std::move(variant));
    return record;
}

}  // namespace Corvane::Framework::Services::ABTest
