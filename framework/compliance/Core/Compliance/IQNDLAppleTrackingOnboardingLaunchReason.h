#pragma once

#include <string>

namespace Corvane::Framework::Core::Compliance {

// Why an onboarding screen is shown; its analytics text is the "type" of the "pre_att_popup" event.
class IQNDLAppleTrackingOnboardingLaunchReason {
public:
    virtual ~IQNDLAppleTrackingOnboardingLaunchReason() = default;
    virtual std::string ToAnalyticsEventType() const = 0;
};

}  // namespace Corvane::Framework::Core::Compliance
