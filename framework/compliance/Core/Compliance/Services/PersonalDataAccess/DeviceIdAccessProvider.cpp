/*
 * Reads the device id by calling a static method of the application's utility class over the Java
 * bridge, with the current activity as its argument. Data() makes a fresh call each time and turns
 * an exception from it into a log entry and null, so callers get one kind of "no id".
 */
#include "framework/compliance/Core/Compliance/Services/PersonalDataAccess/DeviceIdAccessProvider.h"

#include <array>
#include <exception>
#include <stdexcept>
#include <utility>

#include "framework/compliance/Core/Compliance/Services/PersonalDataAccess/DataAccessLinks.h"
#include "framework/compliance/Core/Compliance/Services/PersonalDataAccess/JavaObjectRef.h"
#include "framework/core/Logging/Logger.h"

namespace Corvane::Framework::Core::Compliance::Services::PersonalDataAccess {

namespace {

Logging::Logger& Log() {
    static Logging::Logger& logger = Logging::Logger::Factory::Create<DeviceIdAccessProvider>();
    return logger;
}

// Has static lifetime because Key() hands out a reference to it.
const std::string kKey = DataAccessLinks::DeviceIdKey;

}  // namespace

DeviceIdAccessProvider::DeviceIdAccessProvider(std::shared_ptr<Infra::IJavaBridge> javaBridge,
                                               std::string utilityClassName)
    : javaBridge_(std::move(javaBridge)), utilityClassName_(std::move(utilityClassName)) {}

const std::string& DeviceIdAccessProvider::Key() const {
    return kKey;
}

PersonalData DeviceIdAccessProvider::Data() {
    if (!javaBridge_) {
        return nullptr;
    }
    try {
        if (utilityClassName_.empty()) {
            // Thrown inside the try block so that a missing class name takes the path of a failed
            // call: logged, then null. Without a bridge the method has returned already, and
            // nothing is logged.
            throw std::invalid_argument("the application's Android utility class is not configured");
        }
        Infra::IJavaBridge& bridge = *javaBridge_;
        JavaObjectRef activity = JavaObjectRef::CurrentActivity(bridge);
        // The argument carries only the object's handle, so activity must stay in scope until the
        // call has returned.
        const std::array<Infra::IJavaBridge::Argument, 1> args{activity.AsArgument()};
        return std::make_shared<const ::Base::Value>(
            bridge.CallStaticString(utilityClassName_, "GetAndroidID", args));
    } catch (...) {
        Log().Fatal("Error getting Android device id.", std::current_exception());
        return nullptr;
    }
}

AccessAuthorizationResult DeviceIdAccessProvider::IsAccessAuthorized() {
    return AccessAuthorizationResult(true, std::nullopt);
}

}  // namespace Corvane::Framework::Core::Compliance::Services::PersonalDataAccess
