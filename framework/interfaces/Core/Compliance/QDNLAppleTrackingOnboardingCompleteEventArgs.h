/*
 * Carries the user's Ok or Cancel from an onboarding screen to its completion handlers; the value
 * is set at construction and has no setter.
 */
#pragma once

#include "framework/interfaces/Core/Compliance/QNDLAppleTrackingOnboardingStatus.h"

namespace Corvane::Framework::Core::Compliance {

// The argument of an onboarding screen's completion event.
class QDNLAppleTrackingOnboardingCompleteEventArgs {
public:
    explicit QDNLAppleTrackingOnboardingCompleteEventArgs(QNDLAppleTrackingOnboardingStatus status)
        : status_(status) {}

    QNDLAppleTrackingOnboardingStatus Status() const { return status_; }

private:
    QNDLAppleTrackingOnboardingStatus status_;
};

}  // namespace Corvane::Framework::Core::Compliance
