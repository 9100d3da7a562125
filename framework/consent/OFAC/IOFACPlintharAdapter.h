#pragma once

#include "framework/consent/OFAC/CheckIpRequest.h"
#include "framework/consent/OFAC/CheckIpResponse.h"
#include "framework/core/Net/Rest/RestConsts.h"

namespace Corvane::Framework::Services::OFAC {

// The risk service's client. CheckIp returns at once; exactly one of its handlers is called, on
// the main thread: the success handler also for a check that could not be set up (an answer
// without success, reason "MALFORMED_RESPONSE"), the error handler for a transport or HTTP
// failure and for a reply that cannot be read.
class IOFACPlintharAdapter {
public:
    virtual ~IOFACPlintharAdapter() = default;

    virtual void CheckIp(
        const CheckIpRequest& request,
        Core::Network::Rest::RestConsts::InternalSuccessHandler<CheckIpResponse> successHandler,
        Core::Network::Rest::RestConsts::InternalErrorHandler errorHandler) = 0;
};

}  // namespace Corvane::Framework::Services::OFAC
