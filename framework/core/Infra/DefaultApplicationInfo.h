#pragma once

#include <cstdint>
#include <string>

#include "framework/core/Infra/IApplicationInfo.h"

namespace Corvane::Framework::Core::Infra {

// The facts every platform shares: version and bundle identifier from the engine, the
// production environment and run mode, the application id from the configuration store.
class DefaultApplicationInfo : public IApplicationInfo {
public:
    static constexpr const char* DefaultLocale = "en_US";

    std::string Version() const override;
    // -1: no build number on this platform.
    std::int32_t BuildNumber() const override;
    std::string BundleIdentifier() const override;
    Infra::Environment Environment() const override;
    Mode RunMode() const final;
    // The value under "appid" in "ctx/common"; throws ZVException 60400002 when it is missing.
    std::string ApplicationId() const final;
    std::string CurrentLocale() const override;

    // Always 0; writes are ignored.
    std::int32_t ApplicationIconBadgeNumber() const override;
    void ApplicationIconBadgeNumber(std::int32_t value) override;
};

}  // namespace Corvane::Framework::Core::Infra
