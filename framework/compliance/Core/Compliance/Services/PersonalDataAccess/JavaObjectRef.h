#pragma once

#include "framework/core/Infra/AndroidApplicationInfo.h"
#include "framework/core/Infra/IJavaBridge.h"

namespace Corvane::Framework::Core::Compliance::Services::PersonalDataAccess {

// A Java object handed out by the bridge, released when it goes out of scope (also on the way out
// of an error).
class JavaObjectRef {
public:
    JavaObjectRef(Infra::IJavaBridge& bridge, Infra::IJavaBridge::Object object)
        : bridge_(bridge), object_(object) {}
    ~JavaObjectRef() {
        if (object_ != Infra::IJavaBridge::NoObject) {
            bridge_.Release(object_);
        }
    }
    JavaObjectRef(const JavaObjectRef&) = delete;
    JavaObjectRef& operator=(const JavaObjectRef&) = delete;

    Infra::IJavaBridge::Object Get() const { return object_; }
    Infra::IJavaBridge::ObjectArgument AsArgument() const { return {object_}; }

    // The current activity, from the engine's Java player class.
    static JavaObjectRef CurrentActivity(Infra::IJavaBridge& bridge) {
        return JavaObjectRef(
            bridge,
            bridge.GetStaticObjectField(Infra::AndroidApplicationInfo::EnginePlayerClass, "currentActivity"));
    }

private:
    Infra::IJavaBridge& bridge_;
    Infra::IJavaBridge::Object object_;
};

}  // namespace Corvane::Framework::Core::Compliance::Services::PersonalDataAccess
