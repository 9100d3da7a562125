/*
 * Wraps ResponseCheck with a Debug line that shows the received header beside the rebuilt digests.
 */
#include "framework/core/Net/Rest/RestAdapterHelper.h"

#include "framework/core/Logging/Logger.h"
#include "framework/core/Net/Rest/ResponseCheck.h"

namespace Corvane::Framework::Core::Network::Rest {

namespace {

// The static reference makes the factory run once, on the first call.
Logging::Logger& Log() {
    static Logging::Logger& logger = Logging::Logger::Factory::Create<RestAdapterHelper>();
    return logger;
}

}  // namespace

bool RestAdapterHelper::ValidateApiResponse(const Response::RestBaseResponse* responseData,
                                            const std::string& sharedSecret) {
    ResponseCheck::Result check = ResponseCheck::Run(responseData, sharedSecret);
    // hashed implies a non-null response with a header, which the log line below relies on;
    // without this return a null pointer could be dereferenced there.
    if (!check.hashed) {
        return false;
    }
    Log().Debug(
        "Received header: '{0}'\nMD5 header reconstructed: '{1}'\nBase64 MD5 header reconstructed: '{2}'",
        responseData->header.value_or(std::string()), check.md5Hex, check.base64Md5);
    return check.accepted;
}

}  // namespace Corvane::Framework::Core::Network::Rest
