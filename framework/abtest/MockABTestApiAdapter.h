#pragma once

#include <string>

#include "framework/abtest/IABTestApiAdapter.h"
#include "framework/core/Logging/Logger.h"

namespace Corvane::Framework::Services::ABTest {

// An A/B API without a network for development: every call logs what it would send and calls
// its error handler at once with an empty error record.
class MockABTestApiAdapter final : public IABTestApiAdapter {
public:
    static constexpr const char* ApiEndpoint = "mock://corvane_ab_mock";

    MockABTestApiAdapter();

    std::string GetApiEndpoint() const { return ApiEndpoint; }
    std::string GetRegisterUrl() const;
    std::string GetNotifyStatusUrl(const std::string& testKey) const;
    std::string GetGetTestStatusUrl(const std::string& testKey) const;

    void Register(const RegisterRequest& request, SuccessHandler<RegisterResponse> successHandler,
                  ErrorHandler errorHandler) override;
    void NotifyStatus(const NotifyStatusRequest& request, SuccessHandler<NotifyStatusResponse> successHandler,
                      ErrorHandler errorHandler) override;
    void GetTestStatus(const GetTestStatusRequest& request,
                       SuccessHandler<GetTestStatusResponse> successHandler,
                       ErrorHandler errorHandler) override;

private:
    Logging::Logger& _logger;
};

}  // namespace Corvane::Framework::Services::ABTest
