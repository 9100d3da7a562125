/*
 * Sends GET and POST calls for a derived client and turns each HTTP response into one call of a
 * success or error handler. DoHttpAdapterGET and DoHttpAdapterPOST resolve the address, then
 * ResponseHandler packs both handlers and a Call record into the single callback given to the HTTP
 * adapter. When the response arrives, ProcessResponse sorts it: HTTP error, unreadable body,
 * failed check or success. A derived class has to set httpAdapter before its first call.
 */
#pragma once

#include <nlohmann/json.hpp>

#include <exception>
#include <memory>
#include <optional>
#include <string>
#include <type_traits>
#include <typeinfo>
#include <utility>

#include "framework/core/Json/JsonExtensions.h"
#include "framework/core/Logging/Logger.h"
#include "framework/core/Net/Http/IHttpAdapter.h"
#include "framework/core/Net/Rest/Request/RestBaseRequest.h"
#include "framework/core/Net/Rest/Response/RestBaseResponse.h"
#include "framework/core/Net/Rest/Response/RestErrorResponse.h"
#include "framework/core/Net/Rest/RestAdapterData.h"
#include "framework/core/Net/Rest/RestConsts.h"
#include "framework/core/Net/Rest/RestUtils.h"

namespace Corvane::Framework::Core::Network::Rest {

// The older base of REST clients, with handlers that also get the raw body. Like
// AbstractApiAdapter, exactly one handler is called for every call that was sent, also after the
// adapter has gone.
class AbstractRestAdapter {
public:
    virtual ~AbstractRestAdapter() = default;
    AbstractRestAdapter(const AbstractRestAdapter&) = delete;
    AbstractRestAdapter& operator=(const AbstractRestAdapter&) = delete;

protected:
    // adapterType is the concrete adapter's type; it names the logger and the errors.
    AbstractRestAdapter(const std::type_info& adapterType, EnvironmentUrlMap environmentUrlMap,
                        std::string sharedS, bool disableResponseValidationForAdapterFlag);

    // The base address for ApplicationInfo::Environment(), or absent.
    std::optional<std::string> GetApiUrl() const;
    // Absent for an empty path or a missing base address.
    std::optional<std::string> GetApiMethodEndpointUrl(const std::string& m) const;

    // A GET of the endpoint without query. Throws ZVException 60400019 for an empty path and
    // 60400018 for a missing base address.
    template <class TRes>
    void DoHttpAdapterGET(const std::string& path, RestConsts::InternalApiSuccessHandler<TRes> successHandler,
                          RestConsts::InternalApiErrorHandler errorHandler, bool skipValidation);
    // Sets request.platform to "android", then posts the request's JSON. Throws as
    // DoHttpAdapterGET, and nlohmann's error for a request that cannot be written as JSON.
    template <class TReq, class TRes>
    void DoHttpAdapterPOST(TReq& request, const std::string& path,
                           RestConsts::InternalApiSuccessHandler<TRes> successHandler,
                           RestConsts::InternalApiErrorHandler errorHandler, bool skipValidation);

    // Its address travels in every Call, so the logger must outlive pending responses even when
    // the adapter does not.
    Logging::Logger& logger;
    // Null after this class's constructor. With it still null, a GET throws std::logic_error to
    // the caller, while a POST reports the same error through the error handler.
    std::shared_ptr<Http::IHttpAdapter> httpAdapter;
    std::string serviceModuleName;
    std::string sdkVersion;

private:
    // Copies of the settings a response needs, taken when the call is made, so that handling it
    // never touches the adapter.
    struct Call {
        Logging::Logger* logger;
        std::string sharedS;
        // Holds for the whole adapter, skipValidation for one call; either one makes Validate
        // accept the response unchecked.
        bool disableFlag;
        bool skipValidation;
    };

    std::string RequireEndpointUrl(const std::string& path) const;
    [[nodiscard]] static bool Validate(const Call& call, const Response::RestBaseResponse& response);
    static void Deliver(const RestConsts::InternalApiErrorHandler& errorHandler,
                        const Response::RestErrorResponse& error, const std::string& rawResponse);
    static void ReportError(const Http::ResponseData& response,
                            const RestConsts::InternalApiErrorHandler& errorHandler);
    template <class TRes>
    static void ProcessResponse(const Call& call, const Http::ResponseData& response,
                                const RestConsts::InternalApiSuccessHandler<TRes>& successHandler,
                                const RestConsts::InternalApiErrorHandler& errorHandler);
    template <class TRes>
    Http::HttpResponseHandler ResponseHandler(RestConsts::InternalApiSuccessHandler<TRes> successHandler,
                                              RestConsts::InternalApiErrorHandler errorHandler,
                                              bool skipValidation) const;

    // A type_info obtained from typeid lives until the program ends, so a reference is enough.
    const std::type_info& adapterType_;
    EnvironmentUrlMap envUrlMap;
    // The shared secret; a setting, never logged.
    std::string sharedS;
    // The constructor sets this from its argument, so the default written here does not take
    // effect.
    bool disableResponseValidationForAdapterFlag = true;
};

template <class TRes>
Http::HttpResponseHandler AbstractRestAdapter::ResponseHandler(
    RestConsts::InternalApiSuccessHandler<TRes> successHandler,
    RestConsts::InternalApiErrorHandler errorHandler, bool skipValidation) const {
    // Shared so that copying the returned callback copies a pointer and not the record with its
    // secret.
    auto call = std::make_shared<const Call>(
        Call{&logger, sharedS, disableResponseValidationForAdapterFlag, skipValidation});
    // Captures no this; that is what lets the callback run after the adapter is destroyed. Keep it
    // so when adding captures, and put further settings into Call.
    return [call, successHandler = std::move(successHandler),
            errorHandler = std::move(errorHandler)](const Http::ResponseData& response) {
        ProcessResponse<TRes>(*call, response, successHandler, errorHandler);
    };
}

template <class TRes>
void AbstractRestAdapter::DoHttpAdapterGET(const std::string& path,
                                           RestConsts::InternalApiSuccessHandler<TRes> successHandler,
                                           RestConsts::InternalApiErrorHandler errorHandler,
                                           bool skipValidation) {
    const std::string url = RequireEndpointUrl(path);
    if (!httpAdapter) {
        throw std::logic_error("the adapter has no HTTP adapter");
    }
    // Both handlers can be moved because nothing after this line uses them; the POST below has to
    // keep its error handler.
    httpAdapter->Get(
        url, ResponseHandler<TRes>(std::move(successHandler), std::move(errorHandler), skipValidation), false,
        false, std::nullopt);
}

template <class TReq, class TRes>
void AbstractRestAdapter::DoHttpAdapterPOST(TReq& request, const std::string& path,
                                            RestConsts::InternalApiSuccessHandler<TRes> successHandler,
                                            RestConsts::InternalApiErrorHandler errorHandler,
                                            bool skipValidation) {
    const std::string url = RequireEndpointUrl(path);
    // Written into the caller's own object, which keeps the value after the call. It must come
    // before the next line, or the JSON would carry the old platform.
    request.platform = "android";
    // Outside the try block, so a request that cannot be written, such as one with a string that
    // is not valid UTF-8, throws to the caller and calls no handler.
    const std::optional<std::string> json = nlohmann::ordered_json(request).dump();
    try {
        if (!httpAdapter) {
            throw std::logic_error("the adapter has no HTTP adapter");
        }
        // The error handler is copied, not moved, because the catch block still needs it if
        // sending throws.
        httpAdapter->Post(url, json,
                          ResponseHandler<TRes>(std::move(successHandler), errorHandler, skipValidation),
                          false, std::nullopt);
    } catch (...) {
        const std::string message =
            "Exception: " + Base::ExceptionInfo::From(std::current_exception()).message;
        // With no response there is no raw body, so the handler gets the exception message in its
        // place.
        Deliver(errorHandler, RestUtils::CreateGenericResponseParseError(message), message);
    }
}

template <class TRes>
void AbstractRestAdapter::ProcessResponse(const Call& call, const Http::ResponseData& response,
                                          const RestConsts::InternalApiSuccessHandler<TRes>& successHandler,
                                          const RestConsts::InternalApiErrorHandler& errorHandler) {
    // The code below sets rawResponse and status and passes the record on as a RestBaseResponse;
    // the assertion gives a readable error for a type lacking that base.
    static_assert(std::is_base_of_v<Response::RestBaseResponse, TRes>, "a response is a RestBaseResponse");
    const std::string body(response.Body().value_or(std::string_view()));
    // Comes before parsing, so an error body is never read as a TRes.
    if (response.ErrorType() != Http::HttpError::None) {
        ReportError(response, errorHandler);
        return;
    }
    // A body that is no record goes to the error handler like one that fails the check.
    std::optional<TRes> record = Json::JsonExtensions::Deserialize<TRes>(body);
    if (record) {
        // Done before Validate, so the check and the success handler both see the record with its
        // raw text.
        record->rawResponse = response.Body();
    }
    // The order matters: when there is no record, the short circuit keeps Validate from
    // dereferencing an empty optional.
    if (!record || !Validate(call, *record)) {
        Deliver(errorHandler, RestUtils::CreateGenericResponseParseError(response.ErrorMessage()), body);
        return;
    }
    // Filled in only after the check, which therefore sees the status as the backend sent it. An
    // absent and an empty status both become the success value.
    if (!record->status || record->status->empty()) {
        record->status = RestConsts::PayloadKeyResponseStatusSuccess;
    }
    if (successHandler) {
        successHandler(*record, body);
    }
}

}  // namespace Corvane::Framework::Core::Network::Rest
