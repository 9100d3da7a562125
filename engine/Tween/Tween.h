#pragma once

#include <functional>
#include <memory>

#include "engine/Math/Vector3.h"
#include "engine/Tween/BezierPath.h"
#include "engine/Tween/Ease.h"

namespace Engine {

class CanvasGroup;
class GameObject;
class RectTransform;

namespace detail {
class TweenList;
struct TweenState;
}  // namespace detail

// A reference to one tween or delayed call. It stays safe to use after the tween has ended (and after
// its player has gone): running() is then false and the setters do nothing; an empty handle (of a
// refused tween) behaves the same. The setters return the handle, so a tween is set up in one
// expression: Tween::Scale(o, {1, 1, 1}, 0.2f).SetEase(Ease::OutBack).SetOnComplete(done).
class TweenHandle {
public:
    TweenHandle() = default;

    // The tween's identity: unique among the tweens of its player and never reused; 0 when empty.
    int id() const { return id_; }
    // Whether the tween still waits for its delay or runs.
    bool running() const;

    // The curve of its progress (Tween::kDefaultEase until set); takes effect from its next step.
    TweenHandle& SetEase(Ease ease);
    // Seconds before it starts (before a delayed call runs); a negative or non-finite value counts
    // as 0. Ignored once the tween has started.
    TweenHandle& SetDelay(float seconds);
    // Whether it runs on unscaled frame time, going on while the time scale is 0.
    TweenHandle& SetIgnoreTimeScale(bool value);
    // Runs once when the tween completes; not when it is cancelled or its target goes.
    TweenHandle& SetOnComplete(std::function<void()> callback);

private:
    friend class Tween;
    TweenHandle(std::weak_ptr<detail::TweenList> list, int id) : list_(std::move(list)), id_(id) {}

    std::weak_ptr<detail::TweenList> list_;
    int id_ = 0;
};

// The tweens of the current player: a value, a scale, a position or a canvas group's alpha moving
// from where it is to a target over a duration, and delayed calls. Once per frame, before the
// behaviours' Update (an early frame hook), every tween advances in the order the tweens were made,
// by the frame's scaled time (its unscaled time with SetIgnoreTimeScale):
//   1. its delay runs down first; in the frame it runs out the tween starts with the rest of that
//      frame's time, and a tween of a target takes the target's value at that moment as its start;
//   2. its progress is elapsed / duration, capped at 1 (a duration of 0 or less completes at once),
//      and the target is set to start + (end - start) * EaseCurve(ease, progress);
//   3. at progress 1 the target gets the end value exactly, the tween ends and its completion runs.
// A tween made during a frame first advances in the next one. A tween whose target (or owner) is
// destroyed ends silently. A delayed call runs once its delay has passed, at the earliest in the
// next frame. At most maxSimultaneousTweens() tweens, delayed calls included, exist at a time: a
// further one is refused with an error line and an empty handle. Setters, completions and delayed
// calls run inside the engine's exception boundary: a throwing one is logged (a throwing setter also
// ends its tween) and the frame goes on.
class Tween {
public:
    // The ease of a tween that sets none.
    static constexpr Ease kDefaultEase = Ease::Linear;
    static constexpr int kDefaultMaxSimultaneousTweens = 400;

    // A float from `from` to `to`, handed to the setter at each step. The owner (may be nullptr) is
    // the object the tween belongs to: Cancel(owner) ends it, and it ends with the owner.
    static TweenHandle Value(GameObject* owner, float from, float to, float duration,
                             std::function<void(float)> setter);
    // The object's local scale.
    static TweenHandle Scale(GameObject* object, Vector3 to, float duration);
    // The object's world position.
    static TweenHandle Move(GameObject* object, Vector3 to, float duration);
    // The object's local position; the local y alone (x and z stay as they are at each step).
    static TweenHandle MoveLocal(GameObject* object, Vector3 to, float duration);
    static TweenHandle MoveLocalY(GameObject* object, float to, float duration);
    // A rect transform's 3D anchored position.
    static TweenHandle Move(RectTransform* rect, Vector3 to, float duration);
    // The object's world position along the path (the eased progress is the path's parameter); a path
    // that is not valid is refused with an error line.
    static TweenHandle Move(GameObject* object, BezierPath path, float duration);
    // A canvas group's alpha.
    static TweenHandle Alpha(CanvasGroup* group, float to, float duration);
    // Runs the call once after the delay (scaled seconds unless SetIgnoreTimeScale), optionally owned
    // by an object (Cancel(owner) ends it, and it ends with the owner).
    static TweenHandle DelayedCall(float delay, std::function<void()> call);
    static TweenHandle DelayedCall(GameObject* owner, float delay, std::function<void()> call);

    // Ends the tween without completing it; nothing when it has ended already or the handle is empty.
    static void Cancel(const TweenHandle& handle);
    // Ends every tween of the object (its target or owner) without completing them; how many ended.
    static int Cancel(GameObject* object);
    static bool IsTweening(GameObject* object);

    // The tweens that exist now (waiting for their delay or running), delayed calls included.
    static int tweensRunning();
    static int maxSimultaneousTweens();
    // A value below 1 is refused with a warning. Lowering it below the running count refuses new
    // tweens until enough have ended.
    static void maxSimultaneousTweens(int value);

private:
    static TweenHandle Add(detail::TweenState state, const char* what);
};

}  // namespace Engine
