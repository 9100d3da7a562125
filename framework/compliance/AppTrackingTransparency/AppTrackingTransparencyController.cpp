/*
 * Puts an app-tracking script on a scene object of its own and passes calls on to it. Init creates
 * the object and subscribes a one-time step to the script; when the engine later starts the
 * script, that step unsubscribes itself and runs the caller's callback. The forwarding calls go
 * through EnsureInitialized, which throws until then. Destroy drops the object and the references
 * together, after which Init can build a new one.
 */
#include "framework/compliance/AppTrackingTransparency/AppTrackingTransparencyController.h"

#include <stdexcept>
#include <utility>

#include "engine/Scene.h"
#include "framework/compliance/AppTrackingTransparency/Script/EmptyAppTrackingTransparencyScript.h"

namespace Corvane::Framework::AppTrackingTransparency {

using Script::EmptyAppTrackingTransparencyScript;
using Script::IAppTrackingTransparencyScript;

AppTrackingTransparencyController::~AppTrackingTransparencyController() {
    if (IAppTrackingTransparencyScript* script = LiveScript(); script && readyHandler_) {
        script->RemoveOnInitialized(readyHandler_);
    }
}

IAppTrackingTransparencyScript* AppTrackingTransparencyController::LiveScript() const {
    // The interface pointer cannot tell that its object is gone, so the engine reference to the
    // same script is tested before the pointer is handed out.
    return scriptBehaviour_ ? script_ : nullptr;
}

void AppTrackingTransparencyController::Init(std::function<void()> callback) {
    // The test is for a live script, so Init works again after Destroy or after the scene object
    // was destroyed elsewhere.
    if (LiveScript()) {
        return;
    }
    Engine::GameObject* gameObject = Engine::Scene::CreateObject(gameObjectName);
    Engine::Scene::DontDestroyOnLoad(gameObject);
    // Platforms with an operating-system authorisation would add their own script here.
    auto* script = gameObject->AddComponent<EmptyAppTrackingTransparencyScript>();
    gameObject_ = gameObject;
    scriptBehaviour_ = script;
    script_ = script;

    // Kept in a field because removal needs the same handler that was added. Unsubscribing from
    // inside the raise is fine, as HandlerList iterates over a copy. The callback comes last, so
    // it may call Destroy.
    readyHandler_ =
        IAppTrackingTransparencyScript::InitializedHandler([this, callback = std::move(callback)] {
            if (IAppTrackingTransparencyScript* live = LiveScript()) {
                live->RemoveOnInitialized(readyHandler_);
            }
            if (callback) {
                callback();
            }
        });
    script_->AddOnInitialized(readyHandler_);
}

IAppTrackingTransparencyScript& AppTrackingTransparencyController::EnsureInitialized() const {
    IAppTrackingTransparencyScript* script = LiveScript();
    // Between Init and the script's Start a script exists but is not ready, and that case throws
    // too.
    if (!script || !script->IsInitialized()) {
        throw std::runtime_error(NotInitializedMessage);
    }
    return *script;
}

void AppTrackingTransparencyController::RequestTrackingAuthorization(
    IAppTrackingTransparencyScript::AuthorizationCallback callback) {
    EnsureInitialized().RequestTrackingAuthorization(std::move(callback));
}

AppTrackingAuthorizationStatus AppTrackingTransparencyController::TrackingAuthorizationStatus() {
    return EnsureInitialized().TrackingAuthorizationStatus();
}

void AppTrackingTransparencyController::OpenTrackingPreferences() {
    EnsureInitialized().OpenTrackingPreferences();
}

bool AppTrackingTransparencyController::IsSupported() {
    return EnsureInitialized().IsSupported();
}

void AppTrackingTransparencyController::Destroy() {
    if (Engine::GameObject* gameObject = gameObject_.Get()) {
        Engine::Scene::Destroy(gameObject);
    }
    // The engine destroys the object only at the end of the frame; forgetting it now makes
    // forwarded calls throw at once.
    Forget();
}

void AppTrackingTransparencyController::Forget() {
    // Must come before the fields are cleared, since LiveScript reads them. If the script has not
    // started yet, the pending Init callback will never run.
    if (IAppTrackingTransparencyScript* script = LiveScript(); script && readyHandler_) {
        script->RemoveOnInitialized(readyHandler_);
    }
    readyHandler_ = nullptr;
    script_ = nullptr;
    scriptBehaviour_ = nullptr;
    gameObject_ = nullptr;
}

}  // namespace Corvane::Framework::AppTrackingTransparency
