/*
 * Holds the status reply as one optional text and overrides both JSON directions, so that the text
 * is carried along with the base class's members.
 */
#pragma once

#include <optional>
#include <string>

#include "framework/abtest/BaseResponse.h"

namespace Corvane::Framework::Services::ABTest {

// The get-test-status reply: "testStatus".
class GetTestStatusResponse : public BaseResponse {
public:
    std::optional<std::string> testStatus;

    void WriteJson(nlohmann::ordered_json& json) const override;
    void ReadJson(const nlohmann::ordered_json& json) override;
};

}  // namespace Corvane::Framework::Services::ABTest
