#pragma once

#include <cstdint>
#include <string>

#include "framework/core/Infra/DefaultApplicationInfo.h"
#include "framework/core/Infra/IJavaBridge.h"

namespace Corvane::Framework::Core::Infra {

// Android: the build number is the package's versionCode and the locale the device's default
// Java locale, both read once at construction through the Java bridge.
class AndroidApplicationInfo : public DefaultApplicationInfo {
public:
    // The engine's Java player class, whose static field "currentActivity" holds the activity.
    static constexpr const char* EnginePlayerClass = "com.corvane.tessara.engine.EnginePlayer";

    // Throws ZVException 60400001 when the package information cannot be read; an error of
    // the locale calls reaches the caller as it is.
    explicit AndroidApplicationInfo(IJavaBridge& bridge);

    std::int32_t BuildNumber() const override;
    std::string CurrentLocale() const override;

private:
    std::int32_t BuildNumber_ = -1;
    std::string CurrentLocale_;
};

}  // namespace Corvane::Framework::Core::Infra
