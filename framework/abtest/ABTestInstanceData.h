#pragma once

#include <nlohmann/json.hpp>

#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>

#include "base/OrderedMap.h"
#include "base/Value.h"
#include "framework/abtest/ABTestVariantData.h"

namespace Corvane::Framework::Services::ABTest {

// The user's place in one test, as the back end offers it and as the service persists it.
// JSON members, in this order: testKey, variantKey, variantData, testStatus, registerTimestamp,
// leaveTimestamp, startDate, endDate, testInstanceStatus, registerAppVersion,
// registerBuildNumber, testSlug; an absent member is written as null.
class ABTestInstanceData {
public:
    using Json = nlohmann::ordered_json;
    // The variant's settings read as a map: texts, 64-bit integers, doubles, bools, the JSON of
    // a nested object or array, or the empty value for null.
    using VariantDictionary = ::Base::OrderedMap<std::string, ::Base::Value>;

    std::optional<std::string> testKey;
    std::optional<std::string> variantKey;
    // The variant's settings (a JSON object when the offer is usable); null when there are none.
    std::shared_ptr<const ABTestVariantData> variantData;
    std::optional<std::string> testStatus;
    // Decimal epoch seconds at which the client took the offer.
    std::optional<std::string> registerTimestamp;
    std::optional<std::string> leaveTimestamp;
    // "startDate" and "endDate".
    std::optional<std::string> testStartTimestamp;
    std::optional<std::string> testEndTimestamp;
    std::optional<std::string> testInstanceStatus;
    std::optional<std::string> registerAppVersion;
    std::optional<std::string> registerBuildNumber;
    // Names the client implementation of the test.
    std::optional<std::string> testSlug;

    ABTestInstanceData() = default;
    ABTestInstanceData(std::optional<std::string> testKey, std::optional<std::string> variantKey,
                       std::shared_ptr<const ABTestVariantData> variantData,
                       std::optional<std::string> testStatus, std::optional<std::string> registerTimestamp,
                       std::optional<std::string> leaveTimestamp,
                       std::optional<std::string> testStartTimestamp,
                       std::optional<std::string> testEndTimestamp,
                       std::optional<std::string> testInstanceStatus,
                       std::optional<std::string> registerAppVersion,
                       std::optional<std::string> registerBuildNumber, std::optional<std::string> testSlug);

    // The compact JSON of variantData; nullopt when there is none.
    std::optional<std::string> VariantDataAsStr() const;
    // variantData read as a map; nullopt when there is none or it is not a JSON object.
    std::optional<VariantDictionary> VariantDataAsDict() const;
    // Whether variantData is a JSON object.
    bool HasVariantObject() const { return variantData && variantData->IsObject(); }
    // Variant data of a JSON value.
    static std::shared_ptr<const ABTestVariantData> Variant(Json value) {
        return std::make_shared<const ABTestVariantData>(std::move(value));
    }

    // A member-wise copy that shares the same variantData object.
    std::shared_ptr<ABTestInstanceData> Clone() const;

    void WriteJson(Json& json) const;
    // Throws nlohmann's exceptions for a value that is no object or a member of the wrong type.
    void ReadJson(const Json& json);
    // The compact JSON text, the variant written as its text.
    std::string ToJson() const;
    // The record of the JSON text, the variant kept as its text; null for the JSON literal null.
    // Throws nlohmann's exceptions for text that cannot be read, a value that is no object or a
    // member of the wrong type.
    static std::shared_ptr<ABTestInstanceData> FromJson(std::string_view json);
};

}  // namespace Corvane::Framework::Services::ABTest
