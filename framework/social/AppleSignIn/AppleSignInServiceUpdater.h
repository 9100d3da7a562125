#pragma once

#include <memory>

#include "engine/Behaviour.h"
#include "framework/social/AppleSignIn/Plugin/ISignInPlugin.h"

namespace Corvane::Framework::Services::SocialNetwork::AppleSignIn {

// Pumps the sign-in plugin's scheduler once per frame, so that the plugin's callbacks run on the
// main thread. Its object survives scene loads.
class AppleSignInServiceUpdater final : public Engine::Behaviour {
public:
    void Init(std::shared_ptr<Plugin::IMessageScheduler> scheduler);
    // Destroys the updater's scene object.
    void Destroy();

protected:
    void Awake() override;
    void Update() override;

private:
    std::shared_ptr<Plugin::IMessageScheduler> scheduler_;
};

}  // namespace Corvane::Framework::Services::SocialNetwork::AppleSignIn
