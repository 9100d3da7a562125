#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/Debug.h"
#include "engine/Player.h"
#include "game/model/Animation/AnimationContext.h"
#include "game/model/Contexts.h"
#include "game/model/Game/GameContext.h"
#include "game/rules/Systems/Animation/AnimationSystems.h"

namespace AnimationTestSupport {

// The animation feature on fresh shared contexts and its own player, stepped frame by frame with
// a chosen frame time. Each frame ends as the game's does: every game entity flagged Destroyed is
// destroyed.
class AnimationTest : public ::testing::Test {
protected:
    AnimationTest() {
        Contexts::sharedInstance(std::make_unique<Contexts>());
        contexts_ = &Contexts::sharedInstance();
        systems_ = std::make_unique<AnimationSystems>(*contexts_);
        systems_->Initialize();
    }
    ~AnimationTest() override {
        systems_.reset();
        Contexts::sharedInstance(nullptr);
    }

    GameContext& game() { return contexts_->game(); }
    AnimationContext& animation() { return contexts_->animation(); }

    void Step(float frameSeconds, int frames = 1) {
        for (int i = 0; i < frames; ++i) {
            player_.Step(frameSeconds);
            systems_->Execute();
            systems_->Cleanup();
            for (GameEntity* e : game().GetEntities(GameMatcher::Destroyed())) {
                e->Destroy();
            }
        }
    }

    // A game entity at the origin with unit scale and no angle.
    GameEntity* NewTarget() {
        GameEntity* e = game().CreateEntity();
        e->AddPosition(Vector3::zero());
        e->AddScale(Vector3::one());
        e->AddAngle(Vector3::zero());
        return e;
    }

    // The animation entities, without the queue's holder.
    int AnimationCount() { return animation().count() - (animation().hasAnimationQueue() ? 1 : 0); }

    std::size_t ErrorCount() {
        return log_->Count(Engine::LogType::Error) + log_->Count(Engine::LogType::Exception);
    }

    Engine::ScopedLogCapture log_;
    Engine::Player player_;
    Contexts* contexts_ = nullptr;
    std::unique_ptr<AnimationSystems> systems_;
};

}  // namespace AnimationTestSupport
