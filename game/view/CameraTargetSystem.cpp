#include "game/view/CameraTargetSystem.h"

#include <cmath>

#include "game/model/Animation/AnimationContext.h"
#include "game/model/Easing/Easing.h"
#include "game/model/Game/GameContext.h"
#include "game/rules/Constants.h"

namespace {

// The animation entities the glide is made of, built as the animation builders build them: no
// delay, not single, the target not destroyed at the end, no completion callback.
AnimationEntity* ValueAnimation(AnimationContext& animations, GameEntity& target, float from, float to,
                                std::function<void(float)> onUpdate, float duration, Easing::Functions ease) {
    AnimationEntity* a = animations.CreateEntity();
    a->AddAnimation(GameEntityRef(&target), duration, 0.0f, false, nullptr,
                    Constants::Animation::DEFAULT_BRANCH);
    a->AddValueAnimation(from, to, ease, std::move(onUpdate));
    a->isSingleAnimation(false);
    return a;
}

AnimationEntity* MoveAnimation(AnimationContext& animations, GameEntity& target, Vector3 start, Vector3 end,
                               float duration, Easing::Functions ease) {
    AnimationEntity* a = animations.CreateEntity();
    a->AddAnimation(GameEntityRef(&target), duration, 0.0f, false, nullptr,
                    Constants::Animation::DEFAULT_BRANCH);
    a->AddTransformAnimation(start, end, ease);
    a->isMoveAnimation(true);
    a->isSingleAnimation(false);
    return a;
}

// A single, zero-length animation on a throw-away game entity: what is queued after it on the
// branch waits until it has ended.
AnimationEntity* Checkpoint(AnimationContext& animations, GameContext& game) {
    GameEntity* holder = game.CreateEntity();
    AnimationEntity* a = animations.CreateEntity();
    a->AddAnimation(GameEntityRef(holder), 0.0f, 0.0f, true, nullptr, Constants::Animation::DEFAULT_BRANCH);
    a->isSingleAnimation(true);
    return a;
}

}  // namespace

CameraTargetSystem::CameraTargetSystem(Contexts& contexts)
    : Ecs::ReactiveSystem<GameEntity>(contexts.game().CreateCollector(
          GameMatcher::AllOf({GameMatcher::Camera(), GameMatcher::CameraTarget()}), Ecs::GroupEvent::Added)),
      context(contexts.game()),
      animationContext_(contexts.animation()) {}

float CameraTargetSystem::Duration(float distance, float speed) {
    if (!(speed > 0.0f)) {
        return 0.0f;
    }
    const float d = distance / speed;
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
        const Vector3 target{goal.position.x, goal.position.y, start.z};
        const float duration = Duration(Vector3::Distance(start, target), goal.speed);

        const float zoom = e->hasOrthographic() ? e->orthographic().zoom : 1.0f;
        const GameEntityRef camera(e);
        ValueAnimation(
            animationContext_, *e, zoom, 1.0f,
            [camera](float value) {
                GameEntity* c = camera.Get();
                if (c && c->hasOrthographic()) {
                    const auto o = c->orthographic();
                    c->ReplaceOrthographic(o.size, value, o.multiplier);
                }
            },
            duration, Easing::Functions::QuadraticEaseIn);
        MoveAnimation(animationContext_, *e, start, target, duration, Easing::Functions::QuadraticEaseInOut);
        Checkpoint(animationContext_, context);
        e->RemoveCameraTarget();
    }
}
