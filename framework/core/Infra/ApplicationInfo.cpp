/*
 * Serves application-wide queries by forwarding each static call to a single platform object held
 * in shared state. The first query builds that object, with the installed creator or as the
 * desktop default, and later ones reuse it. Installing a creator discards the current object, so
 * the next query builds a new one.
 */
#include "framework/core/Infra/ApplicationInfo.h"

#include "base/Reset.h"
#include "framework/core/Infra/DesktopApplicationInfo.h"

namespace Corvane::Framework::Core::Infra {

namespace {

struct State {
    std::unique_ptr<IApplicationInfo> platformApplicationInfo;
    ApplicationInfo::PlatformCreator creator;
};

// Built on its first call, so code running during static initialization elsewhere can reach it in
// whatever order the files are initialized.
State& TheState() {
    static State state;
    return state;
}

// Returns to the starting state: no object and no creator, so the desktop object is the next one
// built.
const bool kReset = Base::RegisterReset("Corvane.Framework.Core.Infra.ApplicationInfo", [] {
    TheState().platformApplicationInfo.reset();
    TheState().creator = nullptr;
});

}  // namespace

IApplicationInfo& ApplicationInfo::PlatformApplicationInfo() {
    (void)kReset;
    State& state = TheState();
    if (!state.platformApplicationInfo) {
        // Held in a local until the null check has passed; a throwing creator or a null result
        // leaves the shared pointer empty.
        std::unique_ptr<IApplicationInfo> created =
            state.creator ? state.creator() : std::make_unique<DesktopApplicationInfo>();
        if (!created) {
            throw std::logic_error("the platform creator gave no application information");
        }
        state.platformApplicationInfo = std::move(created);
    }
    return *state.platformApplicationInfo;
}

void ApplicationInfo::SetPlatformCreator(PlatformCreator creator) {
    TheState().creator = std::move(creator);
    TheState().platformApplicationInfo.reset();
}

std::string ApplicationInfo::Version() {
    return PlatformApplicationInfo().Version();
}
std::int32_t ApplicationInfo::BuildNumber() {
    return PlatformApplicationInfo().BuildNumber();
}
std::string ApplicationInfo::BundleIdentifier() {
    return PlatformApplicationInfo().BundleIdentifier();
}
Infra::Environment ApplicationInfo::Environment() {
    return PlatformApplicationInfo().Environment();
}
Mode ApplicationInfo::RunMode() {
    return PlatformApplicationInfo().RunMode();
}
std::string ApplicationInfo::ApplicationId() {
    return PlatformApplicationInfo().ApplicationId();
}
std::string ApplicationInfo::CurrentLocale() {
    return PlatformApplicationInfo().CurrentLocale();
}
std::int32_t ApplicationInfo::ApplicationIconBadgeNumber() {
    return PlatformApplicationInfo().ApplicationIconBadgeNumber();
}
void ApplicationInfo::ApplicationIconBadgeNumber(std::int32_t value) {
    PlatformApplicationInfo().ApplicationIconBadgeNumber(value);
}

}  // namespace Corvane::Framework::Core::Infra
