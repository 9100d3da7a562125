#pragma once

#include <memory>
#include <string>

#include "framework/compliance/Core/Compliance/Services/PersonalDataAccess/IPersonalDataAccessProvider.h"
#include "framework/core/Infra/IJavaBridge.h"

namespace Corvane::Framework::Core::Compliance::Services::PersonalDataAccess {

// "device-id": the text of the static "GetAndroidID" of the application's own Android utility
// class, called with the current activity. Always authorised. Without a Java bridge (no Android
// runtime) null, without a call; a failing call is logged at Fatal and gives the empty
// Value too, as does a bridge without a configured utility class.
class DeviceIdAccessProvider : public IPersonalDataAccessProvider {
public:
    // utilityClassName: the fully qualified Java class name (a setting of the application).
    explicit DeviceIdAccessProvider(std::shared_ptr<Infra::IJavaBridge> javaBridge = nullptr,
                                    std::string utilityClassName = {});

    const std::string& Key() const override;
    PersonalData Data() override;
    AccessAuthorizationResult IsAccessAuthorized() override;

private:
    std::shared_ptr<Infra::IJavaBridge> javaBridge_;
    std::string utilityClassName_;
};

}  // namespace Corvane::Framework::Core::Compliance::Services::PersonalDataAccess
