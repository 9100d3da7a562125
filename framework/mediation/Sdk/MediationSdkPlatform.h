#pragma once

#include <memory>

#include "framework/mediation/Sdk/IMediationSdk.h"
#include "framework/mediation/Sdk/SimulatedMediationSdk.h"

namespace Corvane::Framework::Services::Advertising::Mediation {

// The ad-mediation SDK of the platform the game runs on. On the desktop that is one process-wide
// SimulatedMediationSdk with the default scripts (every ad fills after a short latency), made on
// first use and ticked by the frames of the player current then. Main thread only.
class MediationSdkPlatform {
public:
    static std::shared_ptr<IMediationSdk> Current();
    // The platform's own simulated SDK (made now if need be), whatever Use has put in its place.
    static std::shared_ptr<SimulatedMediationSdk> Simulated();
    // Puts another SDK in its place (tests); nullptr goes back to the platform's own.
    static void Use(std::shared_ptr<IMediationSdk> sdk);
};

}  // namespace Corvane::Framework::Services::Advertising::Mediation
