/*
 * Finds the base address for the current environment, forms the endpoint address, and handles the
 * parts of a response that don't depend on its type. The address goes through three steps:
 * GetApiUrl looks it up, GetApiMethodEndpointUrl appends the path, and RequireEndpointUrl turns an
 * absent result into an exception before anything is sent. Validate, Deliver and ReportError are
 * static and work from their arguments alone, so a response can be handled without the adapter.
 */
#include "framework/core/Net/Rest/AbstractRestAdapter.h"

#include "framework/core/Exceptions/ZVCoreErrors.h"
#include "framework/core/Exceptions/ZVExceptionHelper.h"
#include "framework/core/Infra/ApplicationInfo.h"
#include "framework/core/Net/Rest/ResponseCheck.h"

namespace Corvane::Framework::Core::Network::Rest {

AbstractRestAdapter::AbstractRestAdapter(const std::type_info& adapterType,
                                         EnvironmentUrlMap environmentUrlMap, std::string sharedS,
                                         bool disableResponseValidationForAdapterFlag)
    : logger(Logging::Logger::Factory::Create(adapterType)),
      adapterType_(adapterType),
      envUrlMap(std::move(environmentUrlMap)),
      sharedS(std::move(sharedS)),
      disableResponseValidationForAdapterFlag(disableResponseValidationForAdapterFlag) {
    // In this body the plain names mean the parameters. The flag is a copied bool and still valid,
    // but sharedS and environmentUrlMap have been moved from.
    if (disableResponseValidationForAdapterFlag) {
        logger.Error(
            "disableResponseValidationForAdapterFlag flag is SET so adapter will skip response "
            "validation...");
    }
}

std::optional<std::string> AbstractRestAdapter::GetApiUrl() const {
    // Looked up anew on each call and not cached, so the address follows the environment reported
    // at that moment.
    if (const std::string* url = envUrlMap.get(Infra::ApplicationInfo::Environment())) {
        return *url;
    }
    return std::nullopt;
}

std::optional<std::string> AbstractRestAdapter::GetApiMethodEndpointUrl(const std::string& m) const {
    if (m.empty()) {
        return std::nullopt;
    }
    std::optional<std::string> base = GetApiUrl();
    if (!base) {
        return std::nullopt;
    }
    return *base + m;
}

std::string AbstractRestAdapter::RequireEndpointUrl(const std::string& path) const {
    using Exceptions::ZVCoreErrors;
    // Tested first because GetApiMethodEndpointUrl returns absent for both an empty path and a
    // missing base address. After this test, absent can only mean the missing address, and each
    // case gets its own error.
    if (path.empty()) {
        throw Exceptions::ZVExceptionHelper::CreateException(ZVCoreErrors::RestApiInvalidPathError,
                                                             adapterType_);
    }
    std::optional<std::string> url = GetApiMethodEndpointUrl(path);
    if (!url) {
        throw Exceptions::ZVExceptionHelper::CreateException(ZVCoreErrors::RestApiUrlUndefinedError,
                                                             adapterType_);
    }
    return *url;
}

bool AbstractRestAdapter::Validate(const Call& call, const Response::RestBaseResponse& response) {
    if (call.disableFlag || call.skipValidation) {
        call.logger->Warn(
            "One of the disable validation flag is SET so skipping response validation... "
            "[disableResponseValidationForAdapterFlag:{0}, skipValidation:{1}]",
            call.disableFlag, call.skipValidation);
        return true;
    }
    // Only the accepted flag is read, so the reason for a rejection is not logged here.
    return ResponseCheck::Run(&response, call.sharedS).accepted;
}

void AbstractRestAdapter::Deliver(const RestConsts::InternalApiErrorHandler& errorHandler,
                                  const Response::RestErrorResponse& error, const std::string& rawResponse) {
    if (errorHandler) {
        errorHandler(error, rawResponse);
    }
}

void AbstractRestAdapter::ReportError(const Http::ResponseData& response,
                                      const RestConsts::InternalApiErrorHandler& errorHandler) {
    std::optional<Response::RestErrorResponse> parsed =
        RestUtils::ParseErrorResponse(response.ErrorMessage(), response.ErrorType(), response.Body());
    // The handler gets the body next to the record, as an empty string when the response has none.
    Deliver(errorHandler,
            parsed ? *parsed : RestUtils::CreateGenericResponseParseError(response.ErrorMessage()),
            std::string(response.Body().value_or(std::string_view())));
}

}  // namespace Corvane::Framework::Core::Network::Rest
