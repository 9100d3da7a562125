/*
 * Does the work of a typed JSON call that doesn't depend on the response type: forming the
 * address, logging both directions, checking a success response and turning failures into error
 * records. EndpointUrl, LogCall and RequireHttpAdapter run on the adapter while a call is being
 * sent. The static functions run once the response is there and read only the Call record and
 * their arguments. Failures end in Deliver, whether they come from the HTTP layer, the check or an
 * exception.
 */
#include "framework/core/Net/Rest/AbstractApiAdapter.h"

#include "base/Text.h"
#include "base/Value.h"
#include "framework/core/Exceptions/ZVCoreErrors.h"
#include "framework/core/Exceptions/ZVExceptionHelper.h"
#include "framework/core/Net/Rest/ResponseCheck.h"

namespace Corvane::Framework::Core::Network::Rest {

using Logging::LogLevel;

AbstractApiAdapter::AbstractApiAdapter(RestAdapterData adapterData, const std::type_info& adapterType)
    : logger(Logging::Logger::Factory::Create(adapterType)),
      adapterData(std::make_shared<const RestAdapterData>(std::move(adapterData))),
      adapterType_(adapterType) {
    // The plain name here is the parameter, which the initializer list has already moved from, so
    // the member must be reached through this->.
    if (this->adapterData->DisableResponseValidation()) {
        logger.Error(
            "disableResponseValidationForAdapterFlag flag is SET so adapter will skip response "
            "validation...");
    }
}

// Joins base and path as they stand, adding no slash: a base ending in "/v1" gives "/v1/users" for
// "/users" but "/v1users" for "users".
std::string AbstractApiAdapter::EndpointUrl(const std::string& path) const {
    if (path.empty()) {
        throw Exceptions::ZVExceptionHelper::CreateException(
            Exceptions::ZVCoreErrors::RestApiInvalidPathError, adapterType_);
    }
    return adapterData->ApiUrl() + path;
}

// Called inside the try blocks of Get and SendRecord, so the exception becomes an error record for
// the handler and does not reach the caller.
void AbstractApiAdapter::RequireHttpAdapter() const {
    if (!httpAdapter) {
        throw std::logic_error("the adapter has no HTTP adapter");
    }
}

void AbstractApiAdapter::LogCall(const std::string& endpointUrl, const char* method,
                                 const std::string& requestData) const {
    // Leaving early spares building the argument list, which copies the request body.
    if (!logger.IsLoggable(callLogLevel)) {
        return;
    }
    // Everything from outside goes in as an argument, never as part of the pattern.
    logger.Log(callLogLevel,
               "Calling service {0} url '{1}'\n\t-- URL          : {1}\n\t-- HTTP Method  : {2}\n\t-- "
               "RequestData  : {3}"
               "\n\t-- SDKVersion   : {4}",
               {adapterData->ServiceModuleName(), endpointUrl, std::string(method), requestData,
                adapterData->SdkVersion()});
}

void AbstractApiAdapter::LogResponse(const Call& call, const Http::ResponseData& response) {
    if (!call.logger->IsLoggable(call.logLevel)) {
        return;
    }
    // The numbers refer to argument positions, not to the order in the text: {0}, the error type,
    // is printed after the body {3}, and the address {2} appears twice.
    call.logger->Log(
        call.logLevel,
        "Response received from service {1} url '{2}'\n\t-- URL          : {2}\n\t-- ResponseData : {3}"
        "\n\t-- HTTPError    : {0}\n\t-- ErrorPayload : {4}",
        {response.ErrorType(), call.adapterData->ServiceModuleName(), call.endpointUrl,
         std::string(response.Body().value_or(std::string_view())),
         response.ErrorMessage().value_or(std::string())});
}

Response::RestErrorResponse AbstractApiAdapter::ErrorRecord(const Http::ResponseData& response) {
    std::optional<Response::RestErrorResponse> parsed =
        RestUtils::ParseErrorResponse(response.ErrorMessage(), response.ErrorType(), response.Body());
    // The generic record is the fallback for a failure whose payload could not be parsed, so there
    // is a record to deliver either way.
    return parsed ? std::move(*parsed) : RestUtils::CreateGenericResponseParseError(response.ErrorMessage());
}

bool AbstractApiAdapter::ValidateApiSuccessResponse(const Call& call,
                                                    const Response::RestBaseResponse* response,
                                                    const std::string& typeName) {
    Logging::Logger& log = *call.logger;
    const RestAdapterData& data = *call.adapterData;
    // Either switch is enough: the adapter-wide setting or the flag of this single call.
    if (data.DisableResponseValidation() || call.skipValidation) {
        log.Debug("Response validation disabled: DisableResponseValidation: {0}, skipValidation: {1}",
                  data.DisableResponseValidation(), call.skipValidation);
        return true;
    }
    ResponseCheck::Result check = ResponseCheck::Run(response, data.SharedSecretKey());
    // This branch dereferences response without a null test, so it relies on a null response not
    // being reported as checkable.
    if (check.checkable) {
        if (!check.hashed) {
            return false;
        }
        // The validation string holds the secret: only its digests are logged.
        log.Debug(
            "Response validation debug data:\n--- successResponse.Header: '{0}'\n--- md5HeaderReconstructed: "
            "'{1}'"
            "\n--- base64MD5HeaderReconstructed: '{2}'",
            response->header.value_or(std::string()), check.md5Hex, check.base64Md5);
        return check.accepted;
    }
    // Reached when the check could not be run. A null response leaves the first two fields of the
    // warning empty and the header flag false.
    std::string valid = response ? std::string(Base::BoolText(response->Validate())) : std::string();
    const bool hasHeader = response && response->header && !response->header->empty();
    log.Warn("Response validation failed ({0}-{1}-{2})", response ? typeName : std::string(), valid,
             hasHeader);
    return false;
}

void AbstractApiAdapter::Deliver(const RestConsts::InternalErrorHandler& errorHandler,
                                 const Response::RestErrorResponse& error) {
    // Calling an empty std::function throws, so this test is what makes the error handler
    // optional.
    if (errorHandler) {
        errorHandler(error);
    }
}

void AbstractApiAdapter::ReportException(const RestConsts::InternalErrorHandler& errorHandler,
                                         std::exception_ptr error) {
    Deliver(errorHandler, RestUtils::CreateGenericResponseParseError(
                              "Exception: " + Base::ExceptionInfo::From(error).message));
}

}  // namespace Corvane::Framework::Core::Network::Rest
