#pragma once

#include <functional>
#include <string>

#include "game/model/Animation/AnimationForward.h"
#include "game/model/Easing/Easing.h"
#include "game/model/Game/GameForward.h"
#include "game/model/Records/Vector3.h"

// The builders of animation entities. Each makes one entity in the shared animation context and
// returns it; the animation systems queue it in their next pass. Durations and delays are in
// seconds; a delay is added only when it is above 0.
class AnimationPoolExtensions {
public:
    // A tween of the target's Position, Scale or Angle from start to target.
    static AnimationEntity* CreateMoveAnimation(GameEntity* entity, Vector3 start, Vector3 target,
                                                float duration, float delay, bool isSingle,
                                                bool destroyOnComplete, std::function<void()> onComplete,
                                                Easing::Functions easeType, std::string branch);
    static AnimationEntity* CreateScaleAnimation(GameEntity* entity, Vector3 start, Vector3 target,
                                                 float duration, float delay, bool isSingle,
                                                 bool destroyOnComplete, std::function<void()> onComplete,
                                                 Easing::Functions easeType, std::string branch);
    static AnimationEntity* CreateRotateAnimation(GameEntity* entity, Vector3 start, Vector3 target,
                                                  float duration, float delay, bool isSingle,
                                                  bool destroyOnComplete, std::function<void()> onComplete,
                                                  Easing::Functions easeType, std::string branch);
    // A number eased from `from` to `to`, handed to onUpdate in every frame it runs.
    static AnimationEntity* CreateValueAnimation(GameEntity* entity, float from, float to,
                                                 std::function<void(float)> onUpdate, float duration,
                                                 float delay, bool isSingle, bool destroyOnComplete,
                                                 std::function<void()> onComplete, Easing::Functions easeType,
                                                 std::string branch);
    // The animator state triggerKey played by the target's view when the animation starts.
    static AnimationEntity* CreateMecanimAnimation(GameEntity* entity, std::string triggerKey, float duration,
                                                   float delay, bool isSingle, bool destroyOnComplete,
                                                   std::function<void()> onComplete, std::string branch);
    // An opacity change from start to target; no system applies it.
    static AnimationEntity* CreateAlphaAnimation(GameEntity* entity, float start, float target,
                                                 float duration, float delay, bool isSingle,
                                                 bool destroyOnComplete, std::function<void()> onComplete,
                                                 std::string branch);
    // A single animation of length 0 in the given context, on a new empty game entity of the
    // shared game context that it destroys at its end: what is queued behind it in its branch
    // waits until it has completed.
    static AnimationEntity* CreateAnimationCheckpoint(AnimationContext& context, float delay,
                                                      std::string branch);
};
