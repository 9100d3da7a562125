/*
 * Translates sign-in failures in two steps: a plugin code becomes a value of the service's
 * enumeration, and that value becomes readable text. Neither step throws on unexpected input; each
 * logs a warning and falls back to Unknown or its text.
 */
#include "framework/social/AppleSignIn/AppleSignInErrors.h"

#include "framework/core/Logging/Logger.h"

namespace Corvane::Framework::Services::SocialNetwork::AppleSignIn {

namespace {

Logging::Logger& Log() {
    return Logging::Logger::Factory::Create<AppleSignInErrorsExtension>();
}

}  // namespace

std::string AppleSignInErrorsExtension::GetDescription(AppleSignInErrors error) {
    switch (error) {
        case AppleSignInErrors::Unknown:
            // Leaves the switch for the shared text at the end, without the warning that the
            // default case logs.
            break;
        case AppleSignInErrors::Canceled:
            return "The user canceled the authorization attempt";
        case AppleSignInErrors::InvalidResponse:
            return "The authorization request received an invalid response";
        case AppleSignInErrors::NotHandled:
            return "The authorization request wasn't handled";
        case AppleSignInErrors::Failed:
            return "The authorization attempt failed";
        default:
            Log().Warn("Unhandled enum property of AppleSignInErrors to describe for AppleSignIn.");
            break;
    }
    return "The authorization attempt failed for an unknown reason";
}

AppleSignInErrors AppleSignInErrorsExtension::ToInternalError(int adapterErrorCode) {
    // The range test must precede the cast, so that only declared enumerators can result.
    if (adapterErrorCode < FirstAdapterErrorCode || adapterErrorCode > LastAdapterErrorCode) {
        Log().Warn("Unhandled Adapter enum property for AppleSignIn.");
        return AppleSignInErrors::Unknown;
    }
    // For example, 1001 gives 1, Canceled, and 1004 gives 4, Failed.
    return static_cast<AppleSignInErrors>(adapterErrorCode - FirstAdapterErrorCode);
}

}  // namespace Corvane::Framework::Services::SocialNetwork::AppleSignIn
