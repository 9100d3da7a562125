/*
 * Turns a CameraTarget on a camera entity into animations and then consumes it. Execute derives
 * one duration from distance and speed, and gives it to both the zoom and the move so that they
 * end together. The zoom animation writes to the entity's Orthographic, not to the engine camera.
 */
#include "game/view/CameraTargetSystem.h"

#include <cmath>

#include "game/model/Animation/AnimationContext.h"
#include "game/model/Easing/Easing.h"
#include "game/model/Game/GameContext.h"
#include "game/rules/Constants.h"
#include "game/rules/Systems/Animation/AnimationPoolExtensions.h"

CameraTargetSystem::CameraTargetSystem(Contexts& contexts)
    : Ecs::ReactiveSystem<GameEntity>(contexts.game().CreateCollector(
          GameMatcher::AllOf({GameMatcher::Camera(), GameMatcher::CameraTarget()}), Ecs::GroupEvent::Added)),
      context(contexts.game()),
      animationContext_(contexts.animation()) {}

float CameraTargetSystem::Duration(float distance, float speed) {
    // Written as a negation so that a NaN speed gives 0 as well. A distance of 6 at speed 3 takes
    // 2 seconds.
    if (!(speed > 0.0f)) {
        return 0.0f;
    }
    const float d = distance / speed;
    // A tiny speed can overflow the quotient to infinity; such a glide gets duration 0 instead of
    // one that never ends.
    return std::isfinite(d) ? d : 0.0f;
}

bool CameraTargetSystem::Filter(GameEntity& /*entity*/) {
    return true;
}

void CameraTargetSystem::Execute(const std::vector<GameEntity*>& entities) {
    for (GameEntity* e : entities) {
        if (!e->hasCameraTarget()) {
            continue;
        }
        const Vector3 start = e->hasPosition() ? e->position().value : Vector3::zero();
        const auto& goal = e->cameraTarget();
        // The goal keeps the camera's own z, so the distance, and with it the duration, depends on
        // x and y only.
        const Vector3 target{goal.position.x, goal.position.y, start.z};
        const float duration = Duration(Vector3::Distance(start, target), goal.speed);

        const float zoom = e->hasOrthographic() ? e->orthographic().zoom : 1.0f;
        // The callback runs on later steps, when the entity may be gone, so it holds a reference
        // and looks the entity up each time.
        const GameEntityRef camera(e);
        AnimationPoolExtensions::CreateValueAnimation(
            e, zoom, 1.0f,
            [camera](float value) {
                GameEntity* c = camera.Get();
                if (c && c->hasOrthographic()) {
                    // Copied before the replace, and read afresh on each step, so a size or
                    // multiplier changed during the glide is kept.
                    const auto o = c->orthographic();
                    c->ReplaceOrthographic(o.size, value, o.multiplier);
                }
            },
            duration, 0.0f, false, false, nullptr, Easing::Functions::QuadraticEaseIn,
            Constants::Animation::DEFAULT_BRANCH);
        AnimationPoolExtensions::CreateMoveAnimation(e, start, target, duration, 0.0f, false, false, nullptr,
                                                     Easing::Functions::QuadraticEaseInOut,
                                                     Constants::Animation::DEFAULT_BRANCH);
        AnimationPoolExtensions::CreateAnimationCheckpoint(animationContext_, 0.0f,
                                                           Constants::Animation::DEFAULT_BRANCH);
        // The goal above refers into this component, so it goes only after its last use.
        e->RemoveCameraTarget();
    }
}
