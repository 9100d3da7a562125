/*
 * Asks the time endpoint for the server's time and delivers the outcome through one of two
 * callbacks. GetCurrentServerUTC reports an unset endpoint at once and otherwise sends a GET
 * through the HTTP adapter. The reply handler rules out a transport error first, then parses the
 * body, and only then reports success.
 */
#include "game/rules/Services/TimeService.h"

#include <exception>
#include <utility>

#include "framework/core/Net/Http/WWWHttpAdapter.h"
#include "framework/core/Net/Rest/RestUtils.h"
#include "framework/core/Scene/CoroutineController.h"
#include "game/rules/Services/GameServices.h"

namespace {

namespace Http = Corvane::Framework::Core::Network::Http;
using Corvane::Framework::Core::Network::Rest::RestUtils;

}  // namespace

std::optional<std::string> GetUTCTimeAPIResponse::CreateValidationString(const std::string&) const {
    return std::string();
}

// A caller may pass its own adapter; a null one is replaced by the web adapter with a new
// coroutine controller and the class's timeout.
TimeService::TimeService(std::string endpoint, std::shared_ptr<Http::IHttpAdapter> adapter)
    : httpAdapter(adapter ? std::move(adapter)
                          : std::make_shared<Http::WWWHttpAdapter>(
                                std::make_shared<Corvane::Framework::Core::Scene::CoroutineController>(),
                                TimeoutSeconds)),
      endpoint_(std::move(endpoint)) {}

void TimeService::GetCurrentServerUTC(const std::string& /*payload*/, SuccessHandler onSuccess,
                                      ErrorHandler onError) {
    // Here onError runs before the method returns, so callers must be ready for it during the call
    // itself.
    if (endpoint_.empty()) {
        logger().Error("No time endpoint is set");
        if (onError) {
            onError(RestUtils::CreateGenericResponseParseError(std::string("No time endpoint is set")));
        }
        return;
    }
    // The handlers are moved into the callback, which does not capture the service, so it does not
    // need the service to be alive when the reply comes.
    httpAdapter->Get(
        endpoint_,
        [onSuccess = std::move(onSuccess), onError = std::move(onError)](const Http::ResponseData& response) {
            const std::optional<std::string_view> body = response.Body();
            if (response.ErrorType() != Http::HttpError::None) {
                if (onError) {
                    onError(
                        *RestUtils::ParseErrorResponse(response.ErrorMessage(), response.ErrorType(), body));
                }
                return;
            }
            GetUTCTimeAPIResponse reply;
            // Only the parsing is inside the try, so an exception thrown by onSuccess is not
            // reported as a bad reply.
            try {
                reply.FromJson(body.value_or(std::string_view()));
            } catch (const std::exception& e) {
                if (onError) {
                    onError(RestUtils::CreateGenericResponseParseError(std::string(e.what())));
                }
                return;
            }
            // The body is only a view, so the reply takes its own copy of the text.
            reply.rawResponse = std::string(body.value_or(std::string_view()));
            if (onSuccess) {
                onSuccess(reply);
            }
        },
        false, false);
}

std::shared_ptr<TimeService> GameServices::Time() {
    return Get<TimeService>();
}
