/*
 * Plays the A/B test service without any network. Each of the three calls builds the address it
 * would use, logs it at Info, with the JSON body for the two POST calls, and then reports failure.
 * The success handlers are never called, so a caller sees only its error path. The error handler
 * runs before the call returns, so the caller must be ready for it by then.
 */
#include "framework/abtest/MockABTestApiAdapter.h"

#include <nlohmann/json.hpp>

#include "framework/abtest/ABTestServiceConsts.h"
#include "framework/core/Net/Rest/Response/RestErrorResponse.h"

namespace Corvane::Framework::Services::ABTest {

namespace {

// Puts the key in place of the first "{0}", a mark of three characters. With the key "k1",
// "/a/{0}/b" becomes "/a/k1/b"; a pattern without the mark comes back unchanged. The key goes in
// as it is, with no URL escaping.
std::string Replace(std::string pattern, const std::string& testKey) {
    const std::string::size_type at = pattern.find("{0}");
    if (at != std::string::npos) {
        pattern.replace(at, 3, testKey);
    }
    return pattern;
}

template <class T>
std::string JsonOf(const T& request) {
    // ordered_json keeps members in the order they were added, so the log shows the body in that
    // order.
    return nlohmann::ordered_json(request).dump();
}

}  // namespace

MockABTestApiAdapter::MockABTestApiAdapter()
    : _logger(Logging::Logger::Factory::Create<MockABTestApiAdapter>()) {}

std::string MockABTestApiAdapter::GetRegisterUrl() const {
    return GetApiEndpoint() + ABTestServiceConsts::Api::RegisterEndpoint;
}

std::string MockABTestApiAdapter::GetNotifyStatusUrl(const std::string& testKey) const {
    return GetApiEndpoint() + Replace(ABTestServiceConsts::Api::NotifyStatusEndpoint, testKey);
}

std::string MockABTestApiAdapter::GetGetTestStatusUrl(const std::string& testKey) const {
    return GetApiEndpoint() + Replace(ABTestServiceConsts::Api::GetTestEndpoint, testKey);
}

void MockABTestApiAdapter::Register(const RegisterRequest& request,
                                    SuccessHandler<RegisterResponse> /*successHandler*/,
                                    ErrorHandler errorHandler) {
    _logger.Info("[MOCK] Calling ABTest service <POST> 'register' \n\t-Endpoint: {0}\n\t-Data: {1}",
                 GetRegisterUrl(), JsonOf(request));
    if (errorHandler) {
        errorHandler(Core::Network::Rest::Response::RestErrorResponse());
    }
}

void MockABTestApiAdapter::NotifyStatus(const NotifyStatusRequest& request,
                                        SuccessHandler<NotifyStatusResponse> /*successHandler*/,
                                        ErrorHandler errorHandler) {
    // A missing test key leaves an empty place in the logged path.
    _logger.Info("[MOCK] Calling ABTest service <POST> 'notify-status' \n\t-Endpoint: {0}\n\t-Data: {1}",
                 GetNotifyStatusUrl(request.testKey.value_or(std::string())), JsonOf(request));
    if (errorHandler) {
        errorHandler(Core::Network::Rest::Response::RestErrorResponse());
    }
}

void MockABTestApiAdapter::GetTestStatus(const GetTestStatusRequest& request,
                                         SuccessHandler<GetTestStatusResponse> /*successHandler*/,
                                         ErrorHandler errorHandler) {
    _logger.Info("[MOCK] Calling ABTest service <GET> 'get-test-status' \n\t-Endpoint: {0}",
                 GetGetTestStatusUrl(request.testKey.value_or(std::string())));
    if (errorHandler) {
        errorHandler(Core::Network::Rest::Response::RestErrorResponse());
    }
}

}  // namespace Corvane::Framework::Services::ABTest
