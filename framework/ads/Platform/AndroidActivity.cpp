/*
 * Walks from the engine player's current activity to its resources and on to one integer field,
 * through a bridge that hands out object handles. Each handle on that path is wrapped in a
 * JavaObject, which throws on Java's null and releases the handle in its destructor, so a chain
 * that fails half way still gives back what it had obtained. Locals are destroyed in reverse
 * order, so the activity is released last.
 */
#include "framework/ads/Platform/AndroidActivity.h"

#include <stdexcept>
#include <string>

#include "framework/core/Infra/AndroidApplicationInfo.h"

namespace Corvane::Framework::Services::Advertising {

namespace {

using Core::Infra::IJavaBridge;

// Holds a Java object and releases it when it goes out of scope, also on the way out of an error.
class JavaObject {
public:
    // Throws for Java's null; what names the call that gave it.
    JavaObject(IJavaBridge& bridge, IJavaBridge::Object object, std::string_view what)
        : bridge_(bridge), object_(object) {
        // A throw from the constructor means the destructor does not run, which is right here:
        // there is no object to release.
        if (object_ == IJavaBridge::NoObject) {
            throw std::runtime_error("null Java object from " + std::string(what));
        }
    }
    // A release that fails cannot be answered here; the object is left to the bridge.
    ~JavaObject() {
        // Destructors are noexcept by default, so an exception leaving this one would terminate
        // the program.
        try {
            bridge_.Release(object_);
        } catch (...) {
        }
    }
    // A copy would release the same handle twice. CurrentResources can still return a JavaObject
    // by value, since the result is constructed directly in the caller's variable.
    JavaObject(const JavaObject&) = delete;
    JavaObject& operator=(const JavaObject&) = delete;

    IJavaBridge::Object get() const { return object_; }

private:
    IJavaBridge& bridge_;
    IJavaBridge::Object object_;
};

JavaObject CurrentResources(IJavaBridge& bridge, JavaObject& activity) {
    return JavaObject(bridge, bridge.CallObject(activity.get(), "getResources", {}), "getResources");
}

}  // namespace

std::int32_t AndroidActivity::SmallestScreenWidthDp(IJavaBridge& bridge) {
    JavaObject activity(bridge,
                        bridge.GetStaticObjectField(Core::Infra::AndroidApplicationInfo::EnginePlayerClass,
                                                    "currentActivity"),
                        "currentActivity");
    JavaObject resources = CurrentResources(bridge, activity);
    JavaObject configuration(bridge, bridge.CallObject(resources.get(), "getConfiguration", {}),
                             "getConfiguration");
    return bridge.GetIntField(configuration.get(), "smallestScreenWidthDp");
}

float AndroidActivity::Density(IJavaBridge& bridge) {
    JavaObject activity(bridge,
                        bridge.GetStaticObjectField(Core::Infra::AndroidApplicationInfo::EnginePlayerClass,
                                                    "currentActivity"),
                        "currentActivity");
    JavaObject resources = CurrentResources(bridge, activity);
    JavaObject metrics(bridge, bridge.CallObject(resources.get(), "getDisplayMetrics", {}),
                       "getDisplayMetrics");
    // For example, 320 dpi gives 2.0 and 240 dpi gives 1.5.
    return static_cast<float>(bridge.GetIntField(metrics.get(), "densityDpi")) / 160.0f;
}

void AndroidActivity::CallStatic(IJavaBridge& bridge, std::string_view className, std::string_view method,
                                 std::span<const IJavaBridge::Argument> args) {
    const IJavaBridge::Object result = bridge.CallStaticObject(className, method, args);
    // Null is an ordinary answer here, so the result is not wrapped in a JavaObject, which would
    // throw for it. Unlike in that destructor, an error from Release reaches the caller.
    if (result != IJavaBridge::NoObject) {
        bridge.Release(result);
    }
}

}  // namespace Corvane::Framework::Services::Advertising
