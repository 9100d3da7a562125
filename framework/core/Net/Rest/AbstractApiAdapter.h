#pragma once

#include <nlohmann/json.hpp>

#include <exception>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <type_traits>
#include <typeinfo>
#include <utility>

#include "base/TypeName.h"
#include "framework/core/Json/JsonExtensions.h"
#include "framework/core/Logging/Logger.h"
#include "framework/core/Net/Http/IHttpAdapter.h"
#include "framework/core/Net/NetExtensions.h"
#include "framework/core/Net/Rest/Response/RestBaseResponse.h"
#include "framework/core/Net/Rest/Response/RestErrorResponse.h"
#include "framework/core/Net/Rest/RestAdapterData.h"
#include "framework/core/Net/Rest/RestConsts.h"
#include "framework/core/Net/Rest/RestUtils.h"

namespace Corvane::Framework::Core::Network::Rest {

// The base of a backend API client: typed GET, POST and PUT of JSON records against the API's
// base address for the build's environment, the check that a success response comes from the
// backend, uniform error records and call logging.
//
// Once a call is sent it never throws to its caller and exactly one of its handlers is called, in
// a later frame. A response is handled with what the call took along, so it is still handled
// when the adapter has gone meanwhile.
class AbstractApiAdapter {
public:
    static constexpr const char* ResponseValidationFailedMessage = "response validation has failed";

    virtual ~AbstractApiAdapter() = default;
    AbstractApiAdapter(const AbstractApiAdapter&) = delete;
    AbstractApiAdapter& operator=(const AbstractApiAdapter&) = delete;

protected:
    // adapterType is the concrete adapter's type; it names the logger and the errors.
    AbstractApiAdapter(RestAdapterData adapterData, const std::type_info& adapterType);

    // A GET of ApiUrl + path with the parameters as query. Throws ZVException 60400019 for an
    // empty path and 60400018 when the environment has no base address; nothing is sent then.
    template <class TRes>
    void Get(const std::string& path, const Http::HttpHeaders& parameters,
             RestConsts::InternalSuccessHandler<TRes> successHandler,
             RestConsts::InternalErrorHandler errorHandler, bool skipValidation);

    // The JSON of the request as body. Throws as Get does, and throws nlohmann's error for a
    // request that cannot be written as JSON.
    template <class TReq, class TRes>
    void Post(const TReq& request, const std::string& path,
              RestConsts::InternalSuccessHandler<TRes> successHandler,
              RestConsts::InternalErrorHandler errorHandler, bool skipValidation);
    template <class TReq, class TRes>
    void Put(const TReq& request, const std::string& path,
             RestConsts::InternalSuccessHandler<TRes> successHandler,
             RestConsts::InternalErrorHandler errorHandler, bool skipValidation);

    Logging::Logger& logger;
    // Made by the subclass's constructor.
    std::shared_ptr<Http::IHttpAdapter> httpAdapter;
    std::shared_ptr<const RestAdapterData> adapterData;
    // The level of the call and response lines, which carry the bodies. A subclass whose bodies
    // hold personal data (the device's IP address) lowers it to Debug.
    Logging::LogLevel callLogLevel = Logging::LogLevel::Info;

private:
    // What handling a call's response needs.
    struct Call {
        Logging::Logger* logger;
        std::shared_ptr<const RestAdapterData> adapterData;
        std::string endpointUrl;
        bool skipValidation;
        Logging::LogLevel logLevel;
    };

    std::string EndpointUrl(const std::string& path) const;
    void LogCall(const std::string& endpointUrl, const char* method, const std::string& requestData) const;
    static void LogResponse(const Call& call, const Http::ResponseData& response);
    static Response::RestErrorResponse ErrorRecord(const Http::ResponseData& response);
    [[nodiscard]] static bool ValidateApiSuccessResponse(const Call& call,
                                                         const Response::RestBaseResponse* response,
                                                         const std::string& typeName);
    static void ReportException(const RestConsts::InternalErrorHandler& errorHandler,
                                std::exception_ptr error);
    static void Deliver(const RestConsts::InternalErrorHandler& errorHandler,
                        const Response::RestErrorResponse& error);
    void RequireHttpAdapter() const;

    template <class TRes>
    static void ProcessResponse(const Call& call, const Http::ResponseData& response,
                                const RestConsts::InternalSuccessHandler<TRes>& successHandler,
                                const RestConsts::InternalErrorHandler& errorHandler);
    template <class TRes>
    Http::HttpResponseHandler ResponseHandler(std::string endpointUrl,
                                              RestConsts::InternalSuccessHandler<TRes> successHandler,
                                              RestConsts::InternalErrorHandler errorHandler,
                                              bool skipValidation) const;
    template <class TReq, class TRes>
    void SendRecord(Http::HttpMethod method, const TReq& request, const std::string& path,
                    RestConsts::InternalSuccessHandler<TRes> successHandler,
                    RestConsts::InternalErrorHandler errorHandler, bool skipValidation);

    const std::type_info& adapterType_;
};

template <class TRes>
Http::HttpResponseHandler AbstractApiAdapter::ResponseHandler(
    std::string endpointUrl, RestConsts::InternalSuccessHandler<TRes> successHandler,
    RestConsts::InternalErrorHandler errorHandler, bool skipValidation) const {
    auto call = std::make_shared<const Call>(
        Call{&logger, adapterData, std::move(endpointUrl), skipValidation, callLogLevel});
    return [call, successHandler = std::move(successHandler),
            errorHandler = std::move(errorHandler)](const Http::ResponseData& response) {
        ProcessResponse<TRes>(*call, response, successHandler, errorHandler);
    };
}

template <class TRes>
void AbstractApiAdapter::Get(const std::string& path, const Http::HttpHeaders& parameters,
                             RestConsts::InternalSuccessHandler<TRes> successHandler,
                             RestConsts::InternalErrorHandler errorHandler, bool skipValidation) {
    const std::string endpointUrl = EndpointUrl(path);
    LogCall(endpointUrl, "GET", std::string());
    try {
        const std::string url = NetExtensions::AppendQueryParams(endpointUrl, parameters);
        RequireHttpAdapter();
        httpAdapter->Get(
            url, ResponseHandler<TRes>(endpointUrl, std::move(successHandler), errorHandler, skipValidation),
            false, false, std::nullopt);
    } catch (...) {
        ReportException(errorHandler, std::current_exception());
    }
}

template <class TReq, class TRes>
void AbstractApiAdapter::Post(const TReq& request, const std::string& path,
                              RestConsts::InternalSuccessHandler<TRes> successHandler,
                              RestConsts::InternalErrorHandler errorHandler, bool skipValidation) {
    SendRecord<TReq, TRes>(Http::HttpMethod::Post, request, path, std::move(successHandler),
                           std::move(errorHandler), skipValidation);
}

template <class TReq, class TRes>
void AbstractApiAdapter::Put(const TReq& request, const std::string& path,
                             RestConsts::InternalSuccessHandler<TRes> successHandler,
                             RestConsts::InternalErrorHandler errorHandler, bool skipValidation) {
    SendRecord<TReq, TRes>(Http::HttpMethod::Put, request, path, std::move(successHandler),
                           std::move(errorHandler), skipValidation);
}

template <class TReq, class TRes>
void AbstractApiAdapter::SendRecord(Http::HttpMethod method, const TReq& request, const std::string& path,
                                    RestConsts::InternalSuccessHandler<TRes> successHandler,
                                    RestConsts::InternalErrorHandler errorHandler, bool skipValidation) {
    const std::string endpointUrl = EndpointUrl(path);
    std::optional<std::string> json = nlohmann::ordered_json(request).dump();
    const bool put = method == Http::HttpMethod::Put;
    LogCall(endpointUrl, put ? "PUT" : "POST", *json);
    try {
        RequireHttpAdapter();
        Http::HttpResponseHandler handler =
            ResponseHandler<TRes>(endpointUrl, std::move(successHandler), errorHandler, skipValidation);
        if (put) {
            httpAdapter->Put(endpointUrl, json, std::move(handler), false, std::nullopt);
        } else {
            httpAdapter->Post(endpointUrl, json, std::move(handler), false, std::nullopt);
        }
    } catch (...) {
        ReportException(errorHandler, std::current_exception());
    }
}

template <class TRes>
void AbstractApiAdapter::ProcessResponse(const Call& call, const Http::ResponseData& response,
                                         const RestConsts::InternalSuccessHandler<TRes>& successHandler,
                                         const RestConsts::InternalErrorHandler& errorHandler) {
    static_assert(std::is_base_of_v<Response::RestBaseResponse, TRes>, "a response is a RestBaseResponse");
    LogResponse(call, response);
    if (response.ErrorType() != Http::HttpError::None) {
        Deliver(errorHandler, ErrorRecord(response));
        return;
    }
    std::optional<TRes> record =
        Json::JsonExtensions::Deserialize<TRes>(response.Body().value_or(std::string_view()));
    if (!record) {
        Deliver(errorHandler, RestUtils::CreateGenericResponseParseError(ResponseValidationFailedMessage));
        return;
    }
    record->rawResponse = response.Body();
    if (!ValidateApiSuccessResponse(call, &*record, Base::TypeName<TRes>())) {
        Deliver(errorHandler, RestUtils::CreateGenericResponseParseError(ResponseValidationFailedMessage));
        return;
    }
    if (!record->status || record->status->empty()) {
        record->status = RestConsts::PayloadKeyResponseStatusSuccess;
    }
    if (successHandler) {
        successHandler(*record);
    }
}

}  // namespace Corvane::Framework::Core::Network::Rest
