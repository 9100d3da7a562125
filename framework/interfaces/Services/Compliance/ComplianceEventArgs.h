/*
 * Holds the consent answer and an SDK version text for one notification; both are set at
 * construction.
 */
#pragma once

#include <string>
#include <utility>

#include "framework/interfaces/Services/Compliance/ConsentStatus.h"

namespace Corvane::Framework::Services::Compliance {

// The argument of the compliance service's events.
class ComplianceEventArgs {
public:
    ComplianceEventArgs(Compliance::ConsentStatus consentStatus, std::string sdkVersion)
        : consentStatus_(consentStatus), sdkVersion_(std::move(sdkVersion)) {}

    // The qualifier is needed: inside the class this method's own name hides the enum's name.
    Compliance::ConsentStatus ConsentStatus() const { return consentStatus_; }
    const std::string& SdkVersion() const { return sdkVersion_; }

private:
    Compliance::ConsentStatus consentStatus_;
    std::string sdkVersion_;
};

}  // namespace Corvane::Framework::Services::Compliance
