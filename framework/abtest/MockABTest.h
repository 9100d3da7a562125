#pragma once

#include <memory>
#include <string>

#include "framework/abtest/AbstractABTest.h"
#include "framework/core/Logging/Logger.h"

namespace Corvane::Framework::Services::ABTest {

// A client implementation that only logs (at Debug) what it is told.
class MockABTest final : public AbstractABTest {
public:
    static constexpr const char* Slug = "mock_test_impl_key";

    MockABTest();

    void RegisterSuccessHandler(const std::shared_ptr<ABTestInstanceData>& testInstanceData) override;
    void ExitTestHandler(const std::string& testKey, const std::string& testSlug) override;

private:
    Logging::Logger& logger_;
};

}  // namespace Corvane::Framework::Services::ABTest
