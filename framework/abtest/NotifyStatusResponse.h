/*
 * Declares the record of a notify-status reply, whose two optional texts start out unset and are
 * read and written after the members of the base class.
 */
#pragma once

#include <optional>
#include <string>

#include "framework/abtest/BaseResponse.h"

namespace Corvane::Framework::Services::ABTest {

// The notify-status reply: "testKey" and "testInstanceStatus".
class NotifyStatusResponse : public BaseResponse {
public:
    std::optional<std::string> testKey;
    std::optional<std::string> testInstanceStatus;

    void WriteJson(nlohmann::ordered_json& json) const override;
    void ReadJson(const nlohmann::ordered_json& json) override;
};

}  // namespace Corvane::Framework::Services::ABTest
