/*
 * Keeps the installed Java bridge and the recorded native calls in one function-local state, and
 * takes the screen metrics from the settings or else the engine. The state is made on first use
 * and reached only through Current, so its reset hook is registered before anything is stored.
 */
#include "framework/ads/Platform/AdsPlatform.h"

#include <utility>

#include "base/Reset.h"
#include "engine/Screen.h"
#include "framework/ads/AdsSettings.h"

namespace Corvane::Framework::Services::Advertising {

namespace {

struct State {
    std::shared_ptr<Core::Infra::IJavaBridge> bridge;
    std::vector<AdsPlatform::NativeCall> calls;
};

State& Current() {
    static State state;
    // A static initializer runs once, so later calls do not register the hook again. A reset
    // assigns a fresh State to the same object, dropping both the bridge and the calls.
    static const bool registered =
        Base::RegisterReset("Corvane.Framework.Services.Advertising.AdsPlatform", [] { state = State(); });
    (void)registered;
    return state;
}

}  // namespace

ScreenMetrics AdsPlatform::Screen() {
    if (std::optional<ScreenMetrics> fixed = AdsSettings::Screen()) {
        return *fixed;
    }
    return ScreenMetrics{Engine::Screen::width(), Engine::Screen::height(), Engine::Screen::dpi()};
}

std::shared_ptr<Core::Infra::IJavaBridge> AdsPlatform::JavaBridge() {
    return Current().bridge;
}

void AdsPlatform::JavaBridge(std::shared_ptr<Core::Infra::IJavaBridge> bridge) {
    Current().bridge = std::move(bridge);
}

void AdsPlatform::RecordNativeCall(NativeCall call) {
    Current().calls.push_back(std::move(call));
}

// The reference is to the live list, so later records, clears and resets show through it.
const std::vector<AdsPlatform::NativeCall>& AdsPlatform::NativeCalls() {
    return Current().calls;
}

void AdsPlatform::ClearNativeCalls() {
    Current().calls.clear();
}

}  // namespace Corvane::Framework::Services::Advertising
