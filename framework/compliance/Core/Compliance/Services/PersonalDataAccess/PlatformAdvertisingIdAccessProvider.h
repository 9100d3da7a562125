#pragma once

#include <memory>
#include <string>

#include "framework/compliance/Core/Compliance/Services/PersonalDataAccess/IPersonalDataAccessProvider.h"
#include "framework/core/Infra/IJavaBridge.h"

namespace Corvane::Framework::Core::Compliance::Services::PersonalDataAccess {

// "platform-advertising-id": the advertising id of the platform's advertising-id client, "" when
// the user limited ad tracking, when access is not authorised, without a Java bridge (no Android
// runtime; no call is made) and when a call fails (logged at Fatal). Always authorised.
class PlatformAdvertisingIdAccessProvider : public IPersonalDataAccessProvider {
public:
    static constexpr const char* AdvertisingIdClientClass =
        "com.google.android.gms.ads.identifier.AdvertisingIdClient";

    explicit PlatformAdvertisingIdAccessProvider(std::shared_ptr<Infra::IJavaBridge> javaBridge = nullptr);

    const std::string& Key() const override;
    PersonalData Data() override;
    AccessAuthorizationResult IsAccessAuthorized() override;

private:
    std::shared_ptr<Infra::IJavaBridge> javaBridge_;
};

}  // namespace Corvane::Framework::Core::Compliance::Services::PersonalDataAccess
