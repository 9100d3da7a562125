/*
 * Plays an element's appear and disappear as up to three parallel tweens for fade, scale and
 * slide. Awake measures the element and its canvas once and stores the resting position and nine
 * world points, which later slides are computed from, so it has to run before the first
 * transition. Appear and Disappear then follow one path: Begin cancels the previous tweens and
 * hands out a new number, the flags decide which tweens are started and tracked, and Finish
 * attaches the completion. The completion compares its number with generation_, so a replaced
 * transition ends silently.
 */
#include "game/menus/MenuSystem/TransitionController.h"

#include <utility>

#include "engine/GameObject.h"
#include "engine/Transform.h"
#include "engine/UI/Canvas.h"
#include "engine/UI/CanvasGroup.h"
#include "engine/UI/RectTransform.h"
#include "game/rules/FlagsHelper.h"
#include "game/rules/Util.h"

namespace Corvane::MenuSystem {

using Engine::Vector2;
using Engine::Vector3;

// The anchored position read here becomes the resting position that Appear slides back to, so it
// must be taken before any slide has moved the element. The canvas group is added when absent
// because both the fade and the interactable switch work through it.
void TransitionController::Awake() {
    Engine::GameObject* object = gameObject();
    canvas_ = object->GetComponentInParent<Engine::Canvas>(true);
    canvasGroup_ = object->GetComponent<Engine::CanvasGroup>();
    if (!canvasGroup_) {
        canvasGroup_ = object->AddComponent<Engine::CanvasGroup>();
    }
    rectTransform_ = Engine::RectTransform::Require(*object);
    if (Engine::Transform* parent = transform()->parent()) {
        parentRectTransform_ = parent->gameObject()->GetComponent<Engine::RectTransform>();
    }
    currentPosition_ = rectTransform_->anchoredPosition();

    const Engine::Rect own = rectTransform_->rect();
    totalBounds_ = Bounds{Vector3::zero(), Vector3(own.width, own.height, 0.0f)};
    // Without a canvas the four edges keep their value of 0 and the reference points are not
    // computed; the resting position and the bounds are already set by then.
    if (!canvas_) {
        return;
    }
    canvasRectTransform_ = canvas_->rectTransform();
    const Engine::Rect area = canvasRectTransform_->rect();
    // The whole element size is added, not half of it, so a centred element clears the edge with
    // room to spare. For a canvas 1000 wide and an element 200 wide the limit is 500 + 200 = 700:
    // an element centred there spans 600 to 800, beyond the canvas edge at 500.
    const float halfWidth = area.width * 0.5f + own.width;
    cameraLeftEdge_ = -halfWidth;
    cameraRightEdge_ = halfWidth;
    const float halfHeight = area.height * 0.5f + own.height;
    cameraTopEdge_ = halfHeight;
    cameraBottomEdge_ = -halfHeight;

    // Rows run from top to bottom and columns from left to right, which the accessors in the
    // header rely on: middle right is row 1, column 2, so index 1 * 3 + 2 = 5. Changing the order
    // here means changing those indices too.
    const float xs[3] = {cameraLeftEdge_, 0.0f, cameraRightEdge_};
    const float ys[3] = {cameraTopEdge_, 0.0f, cameraBottomEdge_};
    const Engine::Transform* canvasTransform = canvasRectTransform_->transform();
    for (int row = 0; row < 3; ++row) {
        for (int column = 0; column < 3; ++column) {
            points_[row * 3 + column] = canvasTransform->TransformPoint(Vector3(xs[column], ys[row], 0.0f));
        }
    }
}

Vector3 TransitionController::GetPosition(const Transition& transition) const {
    const Vector3 resting(currentPosition_.x, currentPosition_.y, 0.0f);
    switch (transition.slideType) {
        case SlideType::Transform:
            // When the target is unset or destroyed, the resting position is returned, so the
            // slide starts or ends where the element normally lies.
            if (Engine::RectTransform* target = transition.slideTransform.Get()) {
                return target->anchoredPosition3D();
            }
            return resting;
        case SlideType::Position:
            return Vector3(transition.slidePosition.x, transition.slidePosition.y, 0.0f);
        case SlideType::Out:
            break;
    }
    const Engine::Transform* parent = transform()->parent();
    // The reference points are in world space, while the result is built from the element's local
    // position, so they are converted through the parent. An element without a parent has equal
    // world and local coordinates.
    const auto toParent = [parent](Vector3 world) {
        return parent ? parent->InverseTransformPoint(world) : world;
    };
    // Just the axis of the slide is replaced; the other two coordinates come from where the
    // element is at this moment. A slide to the left therefore changes x and keeps the current y
    // and z.
    const Vector3 local = transform()->localPosition();
    switch (transition.slideTarget) {
        case SlideTarget::Left:
            return Vector3(toParent(canvasWorldMiddleLeft()).x, local.y, local.z);
        case SlideTarget::Right:
            return Vector3(toParent(canvasWorldMiddleRight()).x, local.y, local.z);
        case SlideTarget::Up:
            return Vector3(local.x, toParent(canvasWorldTopCenter()).y, local.z);
        case SlideTarget::Down:
            return Vector3(local.x, toParent(canvasWorldBottomCenter()).y, local.z);
    }
    return resting;
}

// Cancelling the tweens does not reach a completion that Finish handed to the frame delay. Raising
// generation_ covers that case, since the waiting handler finds a different number and does
// nothing.
std::uint64_t TransitionController::Begin() {
    for (int i = 0; i < tweenCount_; ++i) {
        Engine::Tween::Cancel(tweens_[i]);
        tweens_[i] = {};
    }
    tweenCount_ = 0;
    return ++generation_;
}

// There is no bounds check: the array has three slots, enough for one fade, one scale and one
// slide, and Begin resets the count before each transition. A fourth kind of tween needs a larger
// array.
void TransitionController::Track(Engine::TweenHandle handle) {
    tweens_[tweenCount_++] = std::move(handle);
}

Engine::TweenHandle TransitionController::Prepare(Engine::TweenHandle handle,
                                                  const Transition& settings) const {
    handle.SetEase(settings.easing).SetIgnoreTimeScale(ignoreTimeScale_);
    return handle;
}

void TransitionController::Finish(Engine::TweenHandle last, std::function<void()> handler) {
    // The tweens of one transition share the same duration, so the last one started can stand for
    // all of them. With no tween, last is an empty handle, and the delay of one frame keeps the
    // handler from running inside the caller's Appear or Disappear.
    if (tweenCount_ > 0) {
        last.SetOnComplete(std::move(handler));
    } else {
        Util::CallFrameDelayed(1, std::move(handler));
    }
}

void TransitionController::Appear(OnTransitionComplete onTransitionComplete) {
    const std::uint64_t generation = Begin();
    const Transition& settings = In;
    Engine::GameObject* object = gameObject();
    const float duration = settings.duration;
    Engine::TweenHandle last;
    if (FlagsHelper::HasFlag(settings.transition, TransitionType::Fade) && canvasGroup_) {
        Engine::Ref<Engine::CanvasGroup> group = canvasGroup_;
        // The start value is set right away instead of waiting for the tween's first update, so
        // the element is not seen at its old alpha. The scale and the slide below do the same.
        group->alpha(0.0f);
        last = Prepare(Engine::Tween::Value(object, 0.0f, 1.0f, duration,
                                            [group](float alpha) {
                                                if (group) {
                                                    group->alpha(alpha);
                                                }
                                            }),
                       settings);
        Track(last);
    }
    if (FlagsHelper::HasFlag(settings.transition, TransitionType::Scale)) {
        transform()->localScale(Vector3::zero());
        last = Prepare(Engine::Tween::Scale(object, Vector3::one(), duration), settings);
        Track(last);
    }
    if (FlagsHelper::HasFlag(settings.transition, TransitionType::Slide)) {
        rectTransform_->anchoredPosition3D(GetPosition(settings));
        last = Prepare(Engine::Tween::Move(rectTransform_.Get(),
                                           Vector3(currentPosition_.x, currentPosition_.y, 0.0f), duration),
                       settings);
        Track(last);
    }
    Engine::Ref<TransitionController> self(this);
    Finish(last, [self, generation, callback = std::move(onTransitionComplete)]() {
        // The element may have been destroyed or sent into another transition before this runs, so
        // both are checked before the callback is touched.
        if (!self || self->generation_ != generation) {
            return;
        }
        if (callback) {
            callback();
        }
        // The callback may have started the next transition; that one owns the group now.
        if (self && self->generation_ == generation && self->canvasGroup_) {
            self->canvasGroup_->interactable(true);
        }
    });
}

void TransitionController::Disappear(OnTransitionComplete onTransitionComplete) {
    const std::uint64_t generation = Begin();
    const Transition& settings = Out;
    Engine::GameObject* object = gameObject();
    const float duration = settings.duration;
    // Input is blocked before the tweens start, so the element takes no clicks while it leaves. It
    // becomes interactable again when a later Appear completes.
    if (canvasGroup_) {
        canvasGroup_->interactable(false);
    }
    Engine::TweenHandle last;
    if (FlagsHelper::HasFlag(settings.transition, TransitionType::Fade) && canvasGroup_) {
        Engine::Ref<Engine::CanvasGroup> group = canvasGroup_;
        last = Prepare(Engine::Tween::Value(object, 1.0f, 0.0f, duration,
                                            [group](float alpha) {
                                                if (group) {
                                                    group->alpha(alpha);
                                                }
                                            }),
                       settings);
        Track(last);
    }
    if (FlagsHelper::HasFlag(settings.transition, TransitionType::Scale)) {
        last = Prepare(Engine::Tween::Scale(object, Vector3::zero(), duration), settings);
        Track(last);
    }
    if (FlagsHelper::HasFlag(settings.transition, TransitionType::Slide)) {
        last = Prepare(Engine::Tween::Move(rectTransform_.Get(), GetPosition(settings), duration), settings);
        Track(last);
    }
    // Without a callback there is nothing to do at the end, but the tweens above are running and
    // tracked, so the next Begin can still cancel them. This return also lets the handler below
    // call the callback without testing it.
    if (!onTransitionComplete) {
        return;
    }
    Engine::Ref<TransitionController> self(this);
    Finish(last, [self, generation, callback = std::move(onTransitionComplete)]() {
        if (self && self->generation_ == generation) {
            callback();
        }
    });
}

}  // namespace Corvane::MenuSystem
