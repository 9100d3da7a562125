/*
 * Reads the Android secure setting "android_id" by passing the current activity's content resolver
 * to the settings class. Data() has two empty answers that callers must both expect: the shared
 * empty text on a refusal, and null without a bridge or after a failed call.
 */
#include "framework/compliance/Core/Compliance/Services/PersonalDataAccess/PlatformVendorIdAccessProvider.h"

#include <array>
#include <exception>
#include <utility>

#include "framework/compliance/Core/Compliance/Services/PersonalDataAccess/DataAccessLinks.h"
#include "framework/compliance/Core/Compliance/Services/PersonalDataAccess/EmptyText.h"
#include "framework/compliance/Core/Compliance/Services/PersonalDataAccess/JavaObjectRef.h"
#include "framework/core/Logging/Logger.h"

namespace Corvane::Framework::Core::Compliance::Services::PersonalDataAccess {

namespace {

Logging::Logger& Log() {
    static Logging::Logger& logger = Logging::Logger::Factory::Create<PlatformVendorIdAccessProvider>();
    return logger;
}

const std::string kKey = DataAccessLinks::PlatformVendorIdKey;

}  // namespace

PlatformVendorIdAccessProvider::PlatformVendorIdAccessProvider(std::shared_ptr<Infra::IJavaBridge> javaBridge)
    : javaBridge_(std::move(javaBridge)) {}

const std::string& PlatformVendorIdAccessProvider::Key() const {
    return kKey;
}

PersonalData PlatformVendorIdAccessProvider::Data() {
    // Tested before the bridge, so a refusal gives the empty text even where there is no bridge.
    if (!IsAccessAuthorized().Authorized()) {
        return EmptyText();
    }
    if (!javaBridge_) {
        return nullptr;
    }
    try {
        Infra::IJavaBridge& bridge = *javaBridge_;
        JavaObjectRef activity = JavaObjectRef::CurrentActivity(bridge);
        // The resolver is a second object from the bridge and needs its own owner; it is released
        // before the activity.
        JavaObjectRef resolver(bridge, bridge.CallObject(activity.Get(), "getContentResolver", {}));
        // The order is that of Settings.Secure.getString: first the resolver, then the name of the
        // setting. Both owners above must outlive the call, since the argument carries only the
        // handle.
        const std::array<Infra::IJavaBridge::Argument, 2> args{resolver.AsArgument(),
                                                               std::string("android_id")};
        return std::make_shared<const ::Base::Value>(
            bridge.CallStaticString(SecureSettingsClass, "getString", args));
    } catch (...) {
        Log().Fatal("Error getting Android IDFV - ANDROID_ID.", std::current_exception());
        return nullptr;
    }
}

AccessAuthorizationResult PlatformVendorIdAccessProvider::IsAccessAuthorized() {
    return AccessAuthorizationResult(true, std::nullopt);
}

}  // namespace Corvane::Framework::Core::Compliance::Services::PersonalDataAccess
