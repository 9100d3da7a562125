/*
 * Connects the plugin's scheduler to the engine's frame loop.
 */
#include "framework/social/AppleSignIn/AppleSignInServiceUpdater.h"

#include <utility>

#include "engine/Scene.h"
#include "framework/core/Logging/Logger.h"

namespace Corvane::Framework::Services::SocialNetwork::AppleSignIn {

namespace {

Logging::Logger& Log() {
    return Logging::Logger::Factory::Create<AppleSignInServiceUpdater>();
}

}  // namespace

void AppleSignInServiceUpdater::Awake() {
    // Without this a scene change would remove the object, and plugin answers still waiting would
    // no longer be pumped.
    Engine::Scene::DontDestroyOnLoad(this);
}

void AppleSignInServiceUpdater::Init(std::shared_ptr<Plugin::IMessageScheduler> scheduler) {
    Log().Debug("Init Scheduler");
    scheduler_ = std::move(scheduler);
}

void AppleSignInServiceUpdater::Update() {
    // Frames may pass before Init supplies the scheduler; they do nothing.
    if (scheduler_) {
        scheduler_->Update();
    }
}

void AppleSignInServiceUpdater::Destroy() {
    Engine::Scene::Destroy(gameObject());
}

}  // namespace Corvane::Framework::Services::SocialNetwork::AppleSignIn
