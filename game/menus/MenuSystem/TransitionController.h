#pragma once

#include <cstdint>
#include <functional>

#include "engine/Behaviour.h"
#include "engine/Math/Vector2.h"
#include "engine/Math/Vector3.h"
#include "engine/Object.h"
#include "engine/Tween/Tween.h"
#include "engine/UI/Canvas.h"
#include "engine/UI/CanvasGroup.h"
#include "engine/UI/RectTransform.h"
#include "game/menus/MenuSystem/Transition.h"

namespace Corvane::MenuSystem {

// An axis-aligned box: its centre and its size.
struct Bounds {
    Engine::Vector3 center;
    Engine::Vector3 size;
};

// Fades, scales and slides one element of a menu in and out. The element lies under a canvas and
// carries a rect transform and a canvas group (one is added when it has none). What the element
// looks like when the controller is created is its resting state: every appear slides it back to
// the anchored position it had then.
//
// Appear and Disappear start the tweens of In or Out at once, all in the same frame; the callback
// runs when the last tween started completes (the slide, else the scale, else the fade), or one
// frame later when no flag is set. A transition replaces the one still running: the replaced
// transition's tweens are cancelled and its completion never runs, so each callback runs at most
// once and only for the transition that is the element's latest.
class TransitionController final : public Engine::Behaviour {
public:
    using OnTransitionComplete = std::function<void()>;

    // Scene data: the settings of the appear and of the disappear.
    Transition In;
    Transition Out;

    // Whether the tweens run on unscaled (real) frame time; true until set.
    bool ignoreTimeScale() const { return ignoreTimeScale_; }
    void ignoreTimeScale(bool value) { ignoreTimeScale_ = value; }

    // Alpha 0 (with Fade), scale 0 (with Scale) and the slide's start (with Slide) at once, then
    // tweens back to alpha 1, scale 1 and the resting position; the canvas group becomes
    // interactable once the callback has run.
    void Appear(OnTransitionComplete onTransitionComplete);
    // The canvas group stops being interactable at once; tweens to alpha 0, scale 0 and the
    // slide's end point.
    void Disappear(OnTransitionComplete onTransitionComplete);

    // The slide's end point for the settings, in the element's anchored space: see SlideType.
    Engine::Vector3 GetPosition(const Transition& transition) const;

    Engine::Canvas* canvas() const { return canvas_.Get(); }
    Engine::CanvasGroup* canvasGroup() const { return canvasGroup_.Get(); }
    Engine::RectTransform* canvasRectTransform() const { return canvasRectTransform_.Get(); }
    Engine::RectTransform* parentRectTransform() const { return parentRectTransform_.Get(); }
    Engine::RectTransform* rectTransform() const { return rectTransform_.Get(); }
    Engine::Vector2 currentPosition() const { return currentPosition_; }
    const Bounds& totalBounds() const { return totalBounds_; }
    // The off-canvas limits in the canvas's local space: half the canvas plus the element's whole
    // size from the centre.
    float cameraLeftEdge() const { return cameraLeftEdge_; }
    float cameraRightEdge() const { return cameraRightEdge_; }
    float cameraTopEdge() const { return cameraTopEdge_; }
    float cameraBottomEdge() const { return cameraBottomEdge_; }
    // The nine reference points in world space, at the off-canvas limits and the centre.
    Engine::Vector3 canvasWorldTopLeft() const { return points_[0]; }
    Engine::Vector3 canvasWorldTopCenter() const { return points_[1]; }
    Engine::Vector3 canvasWorldTopRight() const { return points_[2]; }
    Engine::Vector3 canvasWorldMiddleLeft() const { return points_[3]; }
    Engine::Vector3 canvasWorldMiddleCenter() const { return points_[4]; }
    Engine::Vector3 canvasWorldMiddleRight() const { return points_[5]; }
    Engine::Vector3 canvasWorldBottomLeft() const { return points_[6]; }
    Engine::Vector3 canvasWorldBottomCenter() const { return points_[7]; }
    Engine::Vector3 canvasWorldBottomRight() const { return points_[8]; }

protected:
    void Awake() override;

private:
    // Starts a new transition: the running one's tweens are cancelled; its number.
    std::uint64_t Begin();
    // Keeps the tween, so that the next transition can cancel it.
    void Track(Engine::TweenHandle handle);
    void Finish(Engine::TweenHandle last, std::function<void()> handler);
    Engine::TweenHandle Prepare(Engine::TweenHandle handle, const Transition& settings) const;

    Engine::Ref<Engine::Canvas> canvas_;
    Engine::Ref<Engine::CanvasGroup> canvasGroup_;
    Engine::Ref<Engine::RectTransform> canvasRectTransform_;
    Engine::Ref<Engine::RectTransform> parentRectTransform_;
    Engine::Ref<Engine::RectTransform> rectTransform_;
    Engine::Vector2 currentPosition_;
    Bounds totalBounds_;
    float cameraLeftEdge_ = 0.0f;
    float cameraRightEdge_ = 0.0f;
    float cameraTopEdge_ = 0.0f;
    float cameraBottomEdge_ = 0.0f;
    Engine::Vector3 points_[9];
    bool ignoreTimeScale_ = true;

    // The number of the latest transition; a completion of an earlier one is dropped.
    std::uint64_t generation_ = 0;
    Engine::TweenHandle tweens_[3];
    int tweenCount_ = 0;
};

}  // namespace Corvane::MenuSystem
