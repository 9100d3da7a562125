#pragma once

#include <memory>
#include <string>

#include "framework/abtest/IABTestApiAdapter.h"
#include "framework/core/Net/Http/IHttpAdapter.h"
#include "framework/core/Net/Rest/AbstractApiAdapter.h"
#include "framework/core/Net/Rest/RestAdapterData.h"

namespace Corvane::Framework::Services::ABTest {

// The A/B back end over the REST layer. Replies are not checked against a signature (the back
// end signs none).
class CorvaneABTestApiAdapter final : public Core::Network::Rest::AbstractApiAdapter,
                                      public IABTestApiAdapter {
public:
    // Without an HTTP adapter of its own it makes the engine web-request adapter over a new
    // frame-task controller, with the time-out of "abservicetimeoutvalue" (when it is a float)
    // or 15 seconds.
    explicit CorvaneABTestApiAdapter(Core::Network::Rest::RestAdapterData adapterData,
                                     std::shared_ptr<Core::Network::Http::IHttpAdapter> http = nullptr);

    // POST "/v2/register".
    void Register(const RegisterRequest& request, SuccessHandler<RegisterResponse> successHandler,
                  ErrorHandler errorHandler) override;
    // POST "/v2/test/{key}/notify-status".
    void NotifyStatus(const NotifyStatusRequest& request, SuccessHandler<NotifyStatusResponse> successHandler,
                      ErrorHandler errorHandler) override;
    // GET "/v2/test/{key}?appVersion=...".
    void GetTestStatus(const GetTestStatusRequest& request,
                       SuccessHandler<GetTestStatusResponse> successHandler,
                       ErrorHandler errorHandler) override;

    // The path with {0} replaced by the key, percent-encoded as one path segment (only letters,
    // digits, "-", "_" and "~" stay as they are, so a key cannot add or climb path segments).
    static std::string PathFor(const char* pathPattern, const std::string& testKey);
    static std::string EncodePathSegment(const std::string& text);
};

}  // namespace Corvane::Framework::Services::ABTest
