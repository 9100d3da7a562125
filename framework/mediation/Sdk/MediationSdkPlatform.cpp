/*
 * Decides which SDK the process talks to: one set through Use wins, otherwise a single simulated
 * SDK is made on demand and shared. Both pointers live in one function-local state, which a
 * registered reset clears.
 */
#include "framework/mediation/Sdk/MediationSdkPlatform.h"

#include <utility>

#include "base/Reset.h"

namespace Corvane::Framework::Services::Advertising::Mediation {

namespace {

struct PlatformState {
    std::shared_ptr<SimulatedMediationSdk> own;
    std::shared_ptr<IMediationSdk> used;
};

PlatformState& State() {
    static PlatformState state;
    return state;
}

// After a reset the next Current() makes and attaches a new simulated SDK; a caller still holding
// the old pointer keeps the old one.
const bool kReset = ::Base::RegisterReset("Advertising.Mediation.MediationSdkPlatform", [] {
    PlatformState& s = State();
    s.used.reset();
    s.own.reset();
});

}  // namespace

std::shared_ptr<IMediationSdk> MediationSdkPlatform::Current() {
    PlatformState& s = State();
    if (s.used) {
        return s.used;
    }
    return Simulated();
}

std::shared_ptr<SimulatedMediationSdk> MediationSdkPlatform::Simulated() {
    PlatformState& s = State();
    if (!s.own) {
        s.own = std::make_shared<SimulatedMediationSdk>();
        s.own->AttachToFrames();
    }
    return s.own;
}

void MediationSdkPlatform::Use(std::shared_ptr<IMediationSdk> sdk) {
    State().used = std::move(sdk);
}

}  // namespace Corvane::Framework::Services::Advertising::Mediation
