/*
 * Turns the three A/B calls into REST calls of the base class. Each call picks its path, wraps the
 * caller's error handler in Clarified and hands both handlers to Post or Get. Where the path holds
 * a test key, PathFor puts it in after EncodePathSegment has encoded it. All three skip response
 * validation, and the wording Clarified gives to an error depends on that.
 */
#include "framework/abtest/CorvaneABTestApiAdapter.h"

#include <string_view>
#include <utility>

#include "framework/abtest/ABTestServiceConsts.h"
#include "framework/core/Net/Http/EngineWebRequestHttpAdapter.h"
#include "framework/core/Scene/CoroutineController.h"

namespace Corvane::Framework::Services::ABTest {

namespace {

constexpr bool kSkipValidation = true;

// With validation skipped, the REST layer's "validation has failed" can only mean a success reply
// whose body is not the record's JSON: say so.
IABTestApiAdapter::ErrorHandler Clarified(IABTestApiAdapter::ErrorHandler handler, const char* record) {
    // The handler is moved into the closure because the reply arrives after this function has
    // returned; record is kept as a bare pointer, so it must be a string literal or live as long.
    return [handler = std::move(handler),
            record](const Core::Network::Rest::Response::RestErrorResponse& error) {
        if (!handler) {
            return;
        }
        // Both the code and the message must match, since the code alone may stand for other
        // failures, which pass through unchanged.
        if (error.errorCode == Core::Network::Rest::RestConsts::RemoteCoreErrorCodes::Unknown &&
            error.errorMessage == Core::Network::Rest::AbstractApiAdapter::ResponseValidationFailedMessage) {
            // The error is const, so a copy gets the new message and keeps its other fields.
            Core::Network::Rest::Response::RestErrorResponse clear = error;
            clear.errorMessage = std::string("the reply is not the JSON of a ") + record;
            handler(clear);
            return;
        }
        handler(error);
    };
}

}  // namespace

CorvaneABTestApiAdapter::CorvaneABTestApiAdapter(Core::Network::Rest::RestAdapterData adapterData,
                                                 std::shared_ptr<Core::Network::Http::IHttpAdapter> http)
    : AbstractApiAdapter(std::move(adapterData), typeid(CorvaneABTestApiAdapter)) {
    // The time-out setting is read here, and only when no adapter was passed in; a later change of
    // the setting does not reach the adapter already made.
    httpAdapter = http ? std::move(http)
                       : std::make_shared<Core::Network::Http::EngineWebRequestHttpAdapter>(
                             std::make_shared<Core::Scene::CoroutineController>(),
                             ABTestServiceConsts::Config::ServiceTimeoutSeconds());
}

std::string CorvaneABTestApiAdapter::EncodePathSegment(const std::string& text) {
    static constexpr char kHex[] = "0123456789ABCDEF";
    std::string out;
    out.reserve(text.size());
    for (const char c : text) {
        // Without the unsigned cast a byte from 0x80 up could be negative, and the shift below
        // would index outside kHex.
        const auto byte = static_cast<unsigned char>(c);
        // The dot is left out of this set, so it is encoded too: "a.b/c" becomes "a%2Eb%2Fc".
        const bool unreserved = (byte >= 'A' && byte <= 'Z') || (byte >= 'a' && byte <= 'z') ||
                                (byte >= '0' && byte <= '9') || byte == '-' || byte == '_' || byte == '~';
        if (unreserved) {
            out += c;
        } else {
            out += '%';
            // High half first: "/" is 0x2F, which gives "2" and then "F".
            out += kHex[byte >> 4];
            out += kHex[byte & 0x0f];
        }
    }
    return out;
}

std::string CorvaneABTestApiAdapter::PathFor(const char* pathPattern, const std::string& testKey) {
    std::string path(pathPattern);
    // Only the first {0} is replaced, and a pattern without one is returned as it is.
    const std::string::size_type at = path.find("{0}");
    if (at != std::string::npos) {
        path.replace(at, 3, EncodePathSegment(testKey));
    }
    return path;
}

void CorvaneABTestApiAdapter::Register(const RegisterRequest& request,
                                       SuccessHandler<RegisterResponse> successHandler,
                                       ErrorHandler errorHandler) {
    Post<RegisterRequest, RegisterResponse>(
        request, ABTestServiceConsts::Api::RegisterEndpoint, std::move(successHandler),
        Clarified(std::move(errorHandler), "RegisterResponse"), kSkipValidation);
}

void CorvaneABTestApiAdapter::NotifyStatus(const NotifyStatusRequest& request,
                                           SuccessHandler<NotifyStatusResponse> successHandler,
                                           ErrorHandler errorHandler) {
    Post<NotifyStatusRequest, NotifyStatusResponse>(
        request,
        PathFor(ABTestServiceConsts::Api::NotifyStatusEndpoint, request.testKey.value_or(std::string())),
        std::move(successHandler), Clarified(std::move(errorHandler), "NotifyStatusResponse"),
        kSkipValidation);
}

void CorvaneABTestApiAdapter::GetTestStatus(const GetTestStatusRequest& request,
                                            SuccessHandler<GetTestStatusResponse> successHandler,
                                            ErrorHandler errorHandler) {
    // The application version travels as a query parameter because a GET sends no record; an
    // absent version is sent as empty text.
    Core::Network::Http::HttpHeaders query;
    query.insert_or_assign("appVersion", request.appVersion.value_or(std::string()));
    Get<GetTestStatusResponse>(
        PathFor(ABTestServiceConsts::Api::GetTestEndpoint, request.testKey.value_or(std::string())), query,
        std::move(successHandler), Clarified(std::move(errorHandler), "GetTestStatusResponse"),
        kSkipValidation);
}

}  // namespace Corvane::Framework::Services::ABTest
