#pragma once

#include <functional>

#include "engine/Behaviour.h"
#include "engine/GameObject.h"
#include "engine/Object.h"
#include "framework/compliance/AppTrackingTransparency/Script/IAppTrackingTransparencyScript.h"
#include "framework/interfaces/AppTrackingTransparency/AppTrackingAuthorizationStatus.h"

namespace Corvane::Framework::AppTrackingTransparency {

// Creates the scene object that carries the app-tracking script (kept across scene loads) and
// forwards to the script once it is ready. Every forwarded call before then throws
// std::runtime_error with NotInitializedMessage. Main thread only.
class AppTrackingTransparencyController {
public:
    static constexpr const char* gameObjectName = "AppTrackingTransparency";
    static constexpr const char* NotInitializedMessage =
        "Must initialize controller first using Init(callback) method. Wait for initialization callback to "
        "ensure the controller is ready";

    AppTrackingTransparencyController() = default;
    // Takes its readiness step back from the script, which may outlive it.
    ~AppTrackingTransparencyController();
    AppTrackingTransparencyController(const AppTrackingTransparencyController&) = delete;
    AppTrackingTransparencyController& operator=(const AppTrackingTransparencyController&) = delete;

    // Adds the script and calls callback once when it is ready (never inside this call). Does
    // nothing, and never calls this callback, when a script exists already.
    void Init(std::function<void()> callback);

    void RequestTrackingAuthorization(Script::IAppTrackingTransparencyScript::AuthorizationCallback callback);
    AppTrackingAuthorizationStatus TrackingAuthorizationStatus();
    void OpenTrackingPreferences();
    bool IsSupported();

    // Destroys the scene object (at the end of the frame) and forgets the script.
    void Destroy();

private:
    // The script while its scene object lives, else null.
    Script::IAppTrackingTransparencyScript* LiveScript() const;
    Script::IAppTrackingTransparencyScript& EnsureInitialized() const;
    void Forget();

    Script::IAppTrackingTransparencyScript* script_ = nullptr;
    Engine::Ref<Engine::Behaviour> scriptBehaviour_;
    Engine::Ref<Engine::GameObject> gameObject_;
    Script::IAppTrackingTransparencyScript::InitializedHandler readyHandler_;
};

}  // namespace Corvane::Framework::AppTrackingTransparency
