/*
 * Reads the package's version code and the default locale through the Java bridge while the object
 * is built; afterwards the getters only return the stored copies. The locale comes first, then a
 * chain of calls from the activity to its package information, each needing the object before it.
 * The bridge must be usable during construction and is not kept.
 */
#include "framework/core/Infra/AndroidApplicationInfo.h"

#include <array>
#include <stdexcept>

#include "framework/core/Exceptions/ZVCoreErrors.h"
#include "framework/core/Exceptions/ZVExceptionHelper.h"

namespace Corvane::Framework::Core::Infra {

namespace {

// Releases a Java object when it goes out of scope, also on the way out of an error.
class JavaRef {
public:
    JavaRef(IJavaBridge& bridge, IJavaBridge::Object object) : bridge_(bridge), object_(object) {}
    ~JavaRef() {
        if (object_ != IJavaBridge::NoObject) {
            bridge_.Release(object_);
        }
    }
    // A copy would release the same handle twice.
    JavaRef(const JavaRef&) = delete;
    JavaRef& operator=(const JavaRef&) = delete;

    IJavaBridge::Object get() const { return object_; }
    explicit operator bool() const { return object_ != IJavaBridge::NoObject; }

private:
    IJavaBridge& bridge_;
    IJavaBridge::Object object_;
};

// A null default locale falls back to "en_US"; otherwise language "de" and country "DE" join to
// "de_DE".
std::string ReadLocale(IJavaBridge& bridge) {
    JavaRef locale(bridge, bridge.CallStaticObject("java.util.Locale", "getDefault", {}));
    if (!locale) {
        return DefaultApplicationInfo::DefaultLocale;
    }
    std::string language = bridge.CallString(locale.get(), "getLanguage");
    return language + "_" + bridge.CallString(locale.get(), "getCountry");
}

// Turns a null handle into an exception before a JavaRef is built from it, so a chain of calls
// stops at the first missing object.
IJavaBridge::Object Require(IJavaBridge::Object object) {
    if (object == IJavaBridge::NoObject) {
        throw std::runtime_error("null Java object");
    }
    return object;
}

// The objects are released in reverse order of creation, and when a later step throws, those
// already obtained are still released.
std::int32_t ReadVersionCode(IJavaBridge& bridge) {
    JavaRef activity(bridge, Require(bridge.GetStaticObjectField(AndroidApplicationInfo::EnginePlayerClass,
                                                                 "currentActivity")));
    JavaRef context(bridge, Require(bridge.CallObject(activity.get(), "getApplicationContext", {})));
    JavaRef packageManager(bridge, Require(bridge.CallObject(context.get(), "getPackageManager", {})));
    const std::array<IJavaBridge::Argument, 2> args{bridge.CallString(context.get(), "getPackageName"),
                                                    std::int32_t{0}};
    JavaRef packageInfo(bridge, Require(bridge.CallObject(packageManager.get(), "getPackageInfo", args)));
    return bridge.GetIntField(packageInfo.get(), "versionCode");
}

}  // namespace

// The locale is read in the initializer list, before the try block is entered, so only failures of
// the version code become the package info error.
AndroidApplicationInfo::AndroidApplicationInfo(IJavaBridge& bridge) : CurrentLocale_(ReadLocale(bridge)) {
    try {
        BuildNumber_ = ReadVersionCode(bridge);
    } catch (...) {
        throw Exceptions::ZVExceptionHelper::CreateException(Exceptions::ZVCoreErrors::GenericException,
                                                             std::string("unable to obtain package info"));
    }
}

std::int32_t AndroidApplicationInfo::BuildNumber() const {
    return BuildNumber_;
}

std::string AndroidApplicationInfo::CurrentLocale() const {
    return CurrentLocale_;
}

}  // namespace Corvane::Framework::Core::Infra
