/*
 * Builds animation entities out of components: NewAnimation lays down the part shared by the
 * kinds, and the public builders add what sets their kind apart. Nothing is started here.
 * AnimationSystem collects the new entity by its Animation component, queues it under its branch
 * and later marks it Animating, which is what the timing systems wait for.
 */
#include "game/rules/Systems/Animation/AnimationPoolExtensions.h"

#include <utility>

#include "ecs/EntityRef.h"
#include "game/model/Animation/AnimationContext.h"
#include "game/model/Contexts.h"
#include "game/model/Game/GameContext.h"

namespace {

// The components every kind shares, on a new entity of the context: Animation, then the delay.
AnimationEntity* NewAnimation(AnimationContext& context, GameEntity* entity, float duration, float delay,
                              bool destroyOnComplete, std::function<void()> onComplete, std::string branch) {
    AnimationEntity* animation = context.CreateEntity();
    // The 0.0f is the elapsed time, which AnimationDurationSystem counts up towards duration. The
    // target is held as a ref, so it may be destroyed before the animation ends.
    animation->AddAnimation(GameEntityRef(entity), duration, 0.0f, destroyOnComplete, std::move(onComplete),
                            std::move(branch));
    // With a delay of 0 or less the component is left out, and the animation's time counts from
    // its start, since AnimationDurationSystem skips entities that have an AnimationDelay.
    if (delay > 0.0f) {
        animation->AddAnimationDelay(delay);
    }
    return animation;
}

// Picks the flag that NewTransform sets on the entity.
enum class TransformKind { Move, Scale, Rotate };

// The common body of the move, scale and rotate builders, which differ only in the kind they pass.
// It works in the shared animation context.
AnimationEntity* NewTransform(TransformKind kind, GameEntity* entity, Vector3 start, Vector3 target,
                              float duration, float delay, bool isSingle, bool destroyOnComplete,
                              std::function<void()> onComplete, Easing::Functions easeType,
                              std::string branch) {
    AnimationEntity* animation = NewAnimation(Contexts::sharedInstance().animation(), entity, duration, delay,
                                              destroyOnComplete, std::move(onComplete), std::move(branch));
    animation->AddTransformAnimation(start, target, easeType);
    // The stored vectors look the same for a position, a scale or an angle, so this flag is the
    // only thing on the entity that tells them apart. A new kind needs its own case here, or its
    // entity would carry no flag.
    switch (kind) {
        case TransformKind::Move:
            animation->isMoveAnimation(true);
            break;
        case TransformKind::Scale:
            animation->isScaleAnimation(true);
            break;
        case TransformKind::Rotate:
            animation->isRotateAnimation(true);
            break;
    }
    // AnimationSystem reads the flag in its own pass, when it works through the queue, so setting
    // it after the Animation component was added is early enough.
    animation->isSingleAnimation(isSingle);
    return animation;
}

}  // namespace

// The target's present position is not read here: start is stored as the caller gives it, even if
// the entity stands elsewhere.
AnimationEntity* AnimationPoolExtensions::CreateMoveAnimation(GameEntity* entity, Vector3 start,
                                                              Vector3 target, float duration, float delay,
                                                              bool isSingle, bool destroyOnComplete,
                                                              std::function<void()> onComplete,
                                                              Easing::Functions easeType,
                                                              std::string branch) {
    return NewTransform(TransformKind::Move, entity, start, target, duration, delay, isSingle,
                        destroyOnComplete, std::move(onComplete), easeType, std::move(branch));
}

// Runs either way: BoardAnimationUtils grows a placed block up to 1 and shrinks a destroyed one
// from 1 to 0.
AnimationEntity* AnimationPoolExtensions::CreateScaleAnimation(GameEntity* entity, Vector3 start,
                                                               Vector3 target, float duration, float delay,
                                                               bool isSingle, bool destroyOnComplete,
                                                               std::function<void()> onComplete,
                                                               Easing::Functions easeType,
                                                               std::string branch) {
    return NewTransform(TransformKind::Scale, entity, start, target, duration, delay, isSingle,
                        destroyOnComplete, std::move(onComplete), easeType, std::move(branch));
}

// The angles are stored as given, with no search for the shorter way round: 350 and 10 stay 350
// and 10 and do not become 350 and 370.
AnimationEntity* AnimationPoolExtensions::CreateRotateAnimation(GameEntity* entity, Vector3 start,
                                                                Vector3 target, float duration, float delay,
                                                                bool isSingle, bool destroyOnComplete,
                                                                std::function<void()> onComplete,
                                                                Easing::Functions easeType,
                                                                std::string branch) {
    return NewTransform(TransformKind::Rotate, entity, start, target, duration, delay, isSingle,
                        destroyOnComplete, std::move(onComplete), easeType, std::move(branch));
}

// A target is needed even though the number goes to onUpdate alone: AnimationSystem destroys an
// animation without a live target instead of starting it, and onComplete would then not be called.
AnimationEntity* AnimationPoolExtensions::CreateValueAnimation(
    GameEntity* entity, float from, float to, std::function<void(float)> onUpdate, float duration,
    float delay, bool isSingle, bool destroyOnComplete, std::function<void()> onComplete,
    Easing::Functions easeType, std::string branch) {
    AnimationEntity* animation = NewAnimation(Contexts::sharedInstance().animation(), entity, duration, delay,
                                              destroyOnComplete, std::move(onComplete), std::move(branch));
    animation->AddValueAnimation(from, to, easeType, std::move(onUpdate));
    animation->isSingleAnimation(isSingle);
    return animation;
}

// The duration is the caller's and is not taken from the animator. It decides how long the
// animation counts as running in its branch, and so when onComplete is called and the target is
// flagged.
AnimationEntity* AnimationPoolExtensions::CreateMecanimAnimation(GameEntity* entity, std::string triggerKey,
                                                                 float duration, float delay, bool isSingle,
                                                                 bool destroyOnComplete,
                                                                 std::function<void()> onComplete,
                                                                 std::string branch) {
    AnimationEntity* animation = NewAnimation(Contexts::sharedInstance().animation(), entity, duration, delay,
                                              destroyOnComplete, std::move(onComplete), std::move(branch));
    animation->AddMecanimAnimation(std::move(triggerKey));
    animation->isSingleAnimation(isSingle);
    return animation;
}

// Timing, onComplete and destroyOnComplete work as for the other kinds, because
// AnimationDurationSystem asks only for Animation and Animating, not for the kind.
AnimationEntity* AnimationPoolExtensions::CreateAlphaAnimation(GameEntity* entity, float start, float target,
                                                               float duration, float delay, bool isSingle,
                                                               bool destroyOnComplete,
                                                               std::function<void()> onComplete,
                                                               std::string branch) {
    AnimationEntity* animation = NewAnimation(Contexts::sharedInstance().animation(), entity, duration, delay,
                                              destroyOnComplete, std::move(onComplete), std::move(branch));
    animation->AddAlphaAnimation(start, target);
    animation->isSingleAnimation(isSingle);
    return animation;
}

// The checkpoint gets an entity of its own because an animation without a target would be
// destroyed at its turn and hold nothing back. That entity comes from the shared game context,
// whichever animation context is passed in.
AnimationEntity* AnimationPoolExtensions::CreateAnimationCheckpoint(AnimationContext& context, float delay,
                                                                    std::string branch) {
    GameEntity* target = Contexts::sharedInstance().game().CreateEntity();
    // A length of 0 still takes two timing passes: the first finds 0 <= 0 and adds the frame time,
    // say 0.02, and the second finds 0.02 > 0 and completes it. The true is destroyOnComplete,
    // which flags the helper entity so that it does not stay behind.
    AnimationEntity* animation = NewAnimation(context, target, 0.0f, delay, true, nullptr, std::move(branch));
    animation->isSingleAnimation(true);
    return animation;
}
