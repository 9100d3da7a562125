#pragma once

#include <nlohmann/json.hpp>

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace Corvane::Framework::Services::ABTest {

// The service's bookkeeping, persisted as JSON: "lastRegisterCalledTimestamp",
// "forcedExitButNotNotifiedTestKeyList".
class ABTestConfigData {
public:
    using Json = nlohmann::ordered_json;

    // Epoch seconds of the last register call; -1 for never.
    std::int64_t lastRegisterCalledTimestamp = -1;
    // Test keys whose forced exit the back end has not confirmed; null until first needed.
    std::optional<std::vector<std::optional<std::string>>> forcedExitButNotNotifiedTestKeyList;

    ABTestConfigData() = default;
    ABTestConfigData(std::int64_t lastRegisterCalledTimestamp,
                     std::optional<std::vector<std::optional<std::string>>> forcedExitList)
        : lastRegisterCalledTimestamp(lastRegisterCalledTimestamp),
          forcedExitButNotNotifiedTestKeyList(std::move(forcedExitList)) {}

    // A member-wise copy with a list of its own.
    std::shared_ptr<ABTestConfigData> Clone() const { return std::make_shared<ABTestConfigData>(*this); }

    void WriteJson(Json& json) const;
    void ReadJson(const Json& json);
    std::string ToJson() const;
    // The record of the text; null for the JSON literal null. Throws nlohmann's exceptions for
    // text that cannot be read.
    static std::shared_ptr<ABTestConfigData> FromJson(std::string_view json);
};

}  // namespace Corvane::Framework::Services::ABTest
