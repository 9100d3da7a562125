#pragma once

#include <deque>
#include <functional>
#include <string>

#include "base/OrderedMap.h"
#include "ecs/EntityRef.h"
#include "game/model/Animation/AnimationForward.h"
#include "game/model/Catalogue/Catalogue.h"
#include "game/model/Easing/Easing.h"
#include "game/model/Game/GameForward.h"
#include "game/model/Records/Vector3.h"

// Branch name to its queue of waiting animations, in the order the branches first appeared.
using AnimationQueueMap = Base::OrderedMap<std::string, std::deque<AnimationEntityRef>>;

// The components of the animation context: one entity per queued or running animation, and the
// unique queue of waiting animations per branch. One row per component in index order (see
// Catalogue.h).

// clang-format off
#define ANIMATION_COMPONENTS(X)                                                                    \
    X(AlphaAnimation,     alphaAnimation,     AlphaAnimationComponent,     VALUE,    MANY,   OWN)  \
    X(Animating,          animating,          AnimatingComponent,          FLAG,     MANY,   OWN)  \
    X(Animation,          animation,          AnimationComponent,          VALUE,    MANY,   OWN)  \
    X(AnimationDelay,     animationDelay,     AnimationDelayComponent,     VALUE,    MANY,   OWN)  \
    X(AnimationQueue,     animationQueue,     AnimationQueueComponent,     VALUE,    UNIQUE, OWN)  \
    X(MecanimAnimation,   mecanimAnimation,   MecanimAnimationComponent,   VALUE,    MANY,   OWN)  \
    X(MoveAnimation,      moveAnimation,      MoveAnimationComponent,      FLAG,     MANY,   OWN)  \
    X(RotateAnimation,    rotateAnimation,    RotateAnimationComponent,    FLAG,     MANY,   OWN)  \
    X(ScaleAnimation,     scaleAnimation,     ScaleAnimationComponent,     FLAG,     MANY,   OWN)  \
    X(SingleAnimation,    singleAnimation,    SingleAnimationComponent,    FLAG,     MANY,   OWN)  \
    X(TransformAnimation, transformAnimation, TransformAnimationComponent, VALUE,    MANY,   OWN)  \
    X(ValueAnimation,     valueAnimation,     ValueAnimationComponent,     VALUE,    MANY,   OWN)

// An opacity change.
#define COMPONENT_FIELDS_AlphaAnimationComponent(F) F(float, start, Start) F(float, target, Target)
// What every animation has: the game entity it drives (may be none), its length and elapsed time in seconds, whether that entity is flagged Destroyed at the end, the callback run at the end, and its branch.
#define COMPONENT_FIELDS_AnimationComponent(F) F(GameEntityRef, entity, Entity) F(float, duration, Duration) F(float, currDuration, CurrDuration) F(bool, destroyOnComplete, DestroyOnComplete) F(std::function<void()>, onComplete, OnComplete) F(std::string, branch, Branch)
// Seconds to wait before the animation's time counts.
#define COMPONENT_FIELDS_AnimationDelayComponent(F) F(float, duration, Duration)
// The waiting animations of every branch, first in first out.
#define COMPONENT_FIELDS_AnimationQueueComponent(F) F(AnimationQueueMap, queues, Queues)
// An animator trigger key.
#define COMPONENT_FIELDS_MecanimAnimationComponent(F) F(std::string, triggerKey, TriggerKey)
// A vector eased from start to target.
#define COMPONENT_FIELDS_TransformAnimationComponent(F) F(Vector3, start, Start) F(Vector3, target, Target) F(Easing::Functions, easeType, EaseType)
// A number eased from from to to, passed to onUpdate in every frame.
#define COMPONENT_FIELDS_ValueAnimationComponent(F) F(float, from, From) F(float, to, To) F(Easing::Functions, easeType, EaseType) F(std::function<void(float)>, onUpdate, OnUpdate)
// clang-format on

ANIMATION_COMPONENTS(TS_DEFINE_COMPONENT)
