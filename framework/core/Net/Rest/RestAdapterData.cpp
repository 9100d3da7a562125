/*
 * Stores one API's settings and picks its address by the application's current environment.
 */
#include "framework/core/Net/Rest/RestAdapterData.h"

#include <utility>

#include "framework/core/Exceptions/ZVCoreErrors.h"
#include "framework/core/Exceptions/ZVExceptionHelper.h"
#include "framework/core/Infra/ApplicationInfo.h"

namespace Corvane::Framework::Core::Network::Rest {

RestAdapterData::RestAdapterData(std::string serviceModuleName, std::string sdkVersion,
                                 std::string sharedSecretKey, EnvironmentUrlMap urlMapping,
                                 bool disableResponseValidation)
    : serviceModuleName_(std::move(serviceModuleName)),
      sdkVersion_(std::move(sdkVersion)),
      sharedSecretKey_(std::move(sharedSecretKey)),
      disableResponseValidation_(disableResponseValidation),
      _urlMapping(std::move(urlMapping)) {}

// The environment is looked up on each call, not in the constructor, so a missing address shows
// only when the URL is asked for. get gives a pointer that is null when the map lacks the
// environment; an address found is returned as a copy, even if it is empty.
std::string RestAdapterData::ApiUrl() const {
    if (const std::string* url = _urlMapping.get(Infra::ApplicationInfo::Environment())) {
        return *url;
    }
    throw Exceptions::ZVExceptionHelper::CreateException(Exceptions::ZVCoreErrors::RestApiUrlUndefinedError,
                                                         typeid(RestAdapterData));
}

}  // namespace Corvane::Framework::Core::Network::Rest
