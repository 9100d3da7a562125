#pragma once

#include <cstdint>
#include <string>
#include <utility>

namespace Corvane::Framework::Services::ABTest {

// The argument of the A/B test service's register-fail event.
class ABTestErrorArgs {
public:
    ABTestErrorArgs(std::int32_t errorCode, std::string errorMessage)
        : errorCode_(errorCode), errorMessage_(std::move(errorMessage)) {}

    std::int32_t ErrorCode() const { return errorCode_; }
    const std::string& ErrorMessage() const { return errorMessage_; }

private:
    std::int32_t errorCode_;
    std::string errorMessage_;
};

}  // namespace Corvane::Framework::Services::ABTest
