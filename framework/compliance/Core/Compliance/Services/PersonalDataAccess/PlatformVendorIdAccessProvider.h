#pragma once

#include <memory>
#include <string>

#include "framework/compliance/Core/Compliance/Services/PersonalDataAccess/IPersonalDataAccessProvider.h"
#include "framework/core/Infra/IJavaBridge.h"

namespace Corvane::Framework::Core::Compliance::Services::PersonalDataAccess {

// "platform-vendor-id": the secure setting "android_id". "" when access is not authorised; the
// empty Value without a Java bridge (no Android runtime; no call is made) and when a call fails
// (logged at Fatal). Always authorised.
class PlatformVendorIdAccessProvider : public IPersonalDataAccessProvider {
public:
    static constexpr const char* SecureSettingsClass = "android.provider.Settings$Secure";

    explicit PlatformVendorIdAccessProvider(std::shared_ptr<Infra::IJavaBridge> javaBridge = nullptr);

    const std::string& Key() const override;
    PersonalData Data() override;
    AccessAuthorizationResult IsAccessAuthorized() override;

private:
    std::shared_ptr<Infra::IJavaBridge> javaBridge_;
};

}  // namespace Corvane::Framework::Core::Compliance::Services::PersonalDataAccess
