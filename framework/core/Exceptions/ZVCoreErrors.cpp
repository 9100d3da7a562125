/*
 * Holds the message templates for the framework's error codes in a single table that is built on
 * first use and then shared by reference.
 */
#include "framework/core/Exceptions/ZVCoreErrors.h"

namespace Corvane::Framework::Core::Exceptions {

// The local static is initialised once, even with concurrent first calls, and the returned
// reference stays valid until the program's static objects are destroyed.
// ErrorRepositoryCannotRegister, ServiceCircularDependencyError and ServiceDeclarationError have
// no entry, so a lookup must allow for a code that is not found. Some templates carry the
// placeholder {0} and others, such as the one for JsonParseError, have none; a new code needs its
// constant in the class and, if it has a fixed text, a row here.
const Base::OrderedMap<std::int32_t, std::string>& ZVCoreErrors::ErrorMessageMap() {
    static const Base::OrderedMap<std::int32_t, std::string> map = {
        {GenericException, "An error occured! Details: {0}"},
        {ServiceParametersAreNotSetInContext,
         "Context parameters are not configured properly for service \"{0}\"."},
        {ServiceNotInitializedOrNotFound,
         "Somebody is trying to access \"{0}\" but service key not found or service is not ready yet."},
        {ServiceDependencyNotInitializedOrNotFound,
         "Service has dependency to \"{0}\" but cannot dependent service is null or not initialized."},
        {SdkNotConfiguredProperlyToRun,
         "Service SDK \"{0}\" is not properly configured. Breaking the service initialization."},
        {SdkSubContextCannotBeValidated, "Service SDK sub context cannot be validated. Details: {0}"},
        {ParametersNullOrCannotBeValidated, "Cannot validate parameters passed. Details: {0}"},
        {ResponseNullOrCannotBeValidated, "Cannot validate response received."},
        {ServiceSdkCommAdapterIsNotReady,
         "Service communication adapter is not ready yet for service \"{0}\""},
        {ServiceSdkCommAdapterError, "An error occured during service adapter call. (details: \"{0}\")"},
        {ServiceSdkCommAdapterRemoteError,
         "An error occured during service adapter remote call. (details: \"{0}\")"},
        {HttpAdapterException, "Error occured during http adapter remote call. (details: \"{0}\")"},
        {ServiceInternalError, "An internal error occured in the service execution."},
        {JsonParseError, "Error trying to parse JSON data"},
        {RestApiUrlUndefinedError, "API url is not available for the current environment"},
        {RestApiInvalidPathError, "API path is null or empty"},
    };
    return map;
}

}  // namespace Corvane::Framework::Core::Exceptions
