#pragma once

#include <cstdint>
#include <string>

#include "framework/interfaces/Services/Compliance/ConsentStatus.h"
#include "framework/interfaces/Services/Compliance/IComplianceService.h"
#include "framework/persistence/IPersistencyService.h"

namespace Corvane::Framework::Services::Advertising {

// The consent as the networks take it: NoResponse 0, Accept 1, Deny 2; anything else 0.
inline std::int32_t CCPAConsentNumber(Compliance::ConsentStatus status) {
    switch (status) {
        case Compliance::ConsentStatus::Accept:
            return 1;
        case Compliance::ConsentStatus::Deny:
            return 2;
        default:
            return 0;
    }
}

// Whether a network is to hear the CCPA status now: while the user denies, and once more after
// the denial is lifted. The flag under flagKey remembers the denial across launches; each change
// of it is written without flush and then persisted at once.
inline bool CCPAApplies(Compliance::IComplianceService& compliance,
                        Persistence::IPersistencyService& persistence, const std::string& flagKey) {
    const bool denied = compliance.IsCCPADenied();
    const bool flag = persistence.GetBool(flagKey, false);
    if (denied) {
        if (!flag) {
            persistence.SetBool(flagKey, true, false);
            persistence.PersistData();
        }
        return true;
    }
    if (flag) {
        persistence.SetBool(flagKey, false, false);
        persistence.PersistData();
        return true;
    }
    return false;
}

}  // namespace Corvane::Framework::Services::Advertising
