#pragma once

#include <functional>
#include <string>

#include "framework/core/Services/Base/IService.h"

namespace Corvane::Framework::Services::OFAC {

// Whether an IP address may use the game's purchases under sanctions screening. The answer is
// true for allowed and false for blocked; every failure answers allowed. The callback is called
// exactly once, on the main thread, possibly before the operation returns.
class IOFACIntegrationService : public Core::Services::Base::IService {
public:
    using ResultCallback = std::function<void(bool allowed)>;

    // The given address, asked afresh; nothing is kept and nothing is reported.
    virtual void CheckIp(const std::string& ipToCheck, ResultCallback resultCallback) = 0;
    // The device's public address, answered from a recent valid answer when there is one; every
    // answer is reported to analytics.
    virtual void CheckStatusForClient(ResultCallback resultCallback) = 0;
};

}  // namespace Corvane::Framework::Services::OFAC
