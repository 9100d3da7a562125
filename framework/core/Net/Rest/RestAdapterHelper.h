#pragma once

#include <string>

#include "framework/core/Net/Rest/Response/RestBaseResponse.h"

namespace Corvane::Framework::Core::Network::Rest {

class RestAdapterHelper {
public:
    // The response check with the given secret, whatever the skip flags say. Logs the received
    // header and the reconstructed digests at Debug, never the secret.
    [[nodiscard]] static bool ValidateApiResponse(const Response::RestBaseResponse* responseData,
                                                  const std::string& sharedSecret);
};

}  // namespace Corvane::Framework::Core::Network::Rest
