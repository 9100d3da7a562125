#pragma once

#include <nlohmann/json.hpp>

#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace Corvane::Framework::Services::ABTest {

class ABTestInstanceData;

// One test the user left, an element of the persisted history array. JSON names are the member
// names, in member order.
class ABTestInstanceHistoryData {
public:
    using Json = nlohmann::ordered_json;
    using List = std::vector<ABTestInstanceHistoryData>;

    std::optional<std::string> testKey;
    std::optional<std::string> variantKey;
    std::optional<std::string> registerTimestamp;
    std::optional<std::string> registerAppVersion;
    std::optional<std::string> registerBuildNumber;
    std::optional<std::string> leaveTimestamp;
    std::optional<std::string> leaveAppVersion;
    std::optional<std::string> leaveBuildNumber;
    std::optional<std::string> testSlug;

    ABTestInstanceHistoryData() = default;
    ABTestInstanceHistoryData(std::optional<std::string> testKey, std::optional<std::string> variantKey,
                              std::optional<std::string> registerTimestamp,
                              std::optional<std::string> registerAppVersion,
                              std::optional<std::string> registerBuildNumber,
                              std::optional<std::string> leaveTimestamp,
                              std::optional<std::string> leaveAppVersion,
                              std::optional<std::string> leaveBuildNumber,
                              std::optional<std::string> testSlug);
    // The register facts and the slug of the instance (left empty without one) and the leave
    // facts given.
    ABTestInstanceHistoryData(const ABTestInstanceData* instance, std::optional<std::string> leaveTimestamp,
                              std::optional<std::string> leaveAppVersion,
                              std::optional<std::string> leaveBuildNumber);

    ABTestInstanceHistoryData Clone() const { return *this; }

    void WriteJson(Json& json) const;
    void ReadJson(const Json& json);

    // The JSON array of the list.
    static std::string ListToJson(const List& list);
    // The list of the JSON array (null gives an empty list). Throws nlohmann's exceptions for text
    // that is no array of history records.
    static List ListFromJson(std::string_view json);
};

}  // namespace Corvane::Framework::Services::ABTest
