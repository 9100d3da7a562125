/*
 * Fetches the advertising id over the Java bridge in steps: the current activity, the info object
 * obtained with it, then the id and the limit flag from that object. The paths that refuse, fail
 * or find tracking limited end in the shared empty text, not in null, so the value alone does not
 * tell a caller why there is no id.
 */
#include "framework/compliance/Core/Compliance/Services/PersonalDataAccess/PlatformAdvertisingIdAccessProvider.h"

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
    static Logging::Logger& logger = Logging::Logger::Factory::Create<PlatformAdvertisingIdAccessProvider>();
    return logger;
}

const std::string kKey = DataAccessLinks::PlatformAdvertisingIdKey;

}  // namespace

PlatformAdvertisingIdAccessProvider::PlatformAdvertisingIdAccessProvider(
    std::shared_ptr<Infra::IJavaBridge> javaBridge)
    : javaBridge_(std::move(javaBridge)) {}

const std::string& PlatformAdvertisingIdAccessProvider::Key() const {
    return kKey;
}

PersonalData PlatformAdvertisingIdAccessProvider::Data() {
    // Both tests stand before the try block, so these cases answer without a log entry.
    if (!IsAccessAuthorized().Authorized() || !javaBridge_) {
        return EmptyText();
    }
    try {
        Infra::IJavaBridge& bridge = *javaBridge_;
        JavaObjectRef activity = JavaObjectRef::CurrentActivity(bridge);
        const std::array<Infra::IJavaBridge::Argument, 1> args{activity.AsArgument()};
        // Declared after activity and therefore released before it, also when one of the later
        // calls throws.
        JavaObjectRef info(bridge,
                           bridge.CallStaticObject(AdvertisingIdClientClass, "getAdvertisingIdInfo", args));
        std::string id = bridge.CallString(info.Get(), "getId");
        // The id has been read by now but is dropped when the flag is set. If this call throws,
        // the id is lost too, and the catch block answers with the empty text.
        if (bridge.CallBool(info.Get(), "isLimitAdTrackingEnabled")) {
            return EmptyText();
        }
        return std::make_shared<const ::Base::Value>(std::move(id));
    } catch (...) {
        Log().Fatal("Error getting Android Platform Advertising Id.", std::current_exception());
        return EmptyText();
    }
}

AccessAuthorizationResult PlatformAdvertisingIdAccessProvider::IsAccessAuthorized() {
    return AccessAuthorizationResult(true, std::nullopt);
}

}  // namespace Corvane::Framework::Core::Compliance::Services::PersonalDataAccess
