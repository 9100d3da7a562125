/*
 * Steps the tweens and delayed calls of the current player from an early frame hook. The Tween
 * factories fill in a TweenState and pass it to Add, which applies the limit, numbers the tween
 * and returns a handle made of a weak reference to the list and the id. Completion, cancelling or
 * the loss of a target only marks a tween dead; Tick erases dead entries after its loop, so
 * callbacks may make and cancel tweens while it runs.
 */
#include "engine/Tween/Tween.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <deque>
#include <string>
#include <utility>

#include "engine/CallbackGuard.h"
#include "engine/Debug.h"
#include "engine/GameObject.h"
#include "engine/Object.h"
#include "engine/Player.h"
#include "engine/UI/CanvasGroup.h"
#include "engine/UI/RectTransform.h"

namespace Engine {

namespace detail {

enum class TweenKind : std::uint8_t {
    Value,
    Scale,
    Move,
    MoveLocal,
    MoveLocalY,
    Anchored,
    Path,
    Alpha,
    Call
};

// Value, MoveLocalY and Alpha keep their single number in the x of from and to, whatever axis or
// property it stands for. Scale and the other moves use the whole vectors, and Path takes its
// positions from path.
struct TweenState {
    int id = 0;
    TweenKind kind = TweenKind::Value;
    Ease ease = Tween::kDefaultEase;
    bool unscaled = false;
    bool started = false;
    bool alive = true;
    bool owned = false;  // it has an owner object, whose destruction ends it
    // The seconds still to wait, not the total: Tick counts it down to 0.
    double delay = 0.0;
    double elapsed = 0.0;
    double duration = 0.0;
    Ref<GameObject> owner;
    Ref<RectTransform> rect;
    Ref<CanvasGroup> group;
    Vector3 from;
    Vector3 to;
    BezierPath path;
    std::function<void(float)> setter;
    // For a Call this is the delayed call itself, for the other kinds the completion callback.
    std::function<void()> complete;
};

// The tweens of one player, in the order they were made (so by increasing id). Kept in a deque:
// tweens made while the frame's tweens run are appended without moving the running ones.
class TweenList {
public:
    std::deque<TweenState> tweens;
    // The number of live entries: Add raises it and End lowers it. It is below tweens.size() while
    // dead entries wait to be erased.
    int running = 0;
    int lastId = 0;
    int max = Tween::kDefaultMaxSimultaneousTweens;

    // A binary search, which relies on the ids increasing along the deque. A dead entry can still
    // be in the list, so it is treated as not found; a handle thus stops working the moment its
    // tween ends.
    TweenState* Find(int id) {
        auto it = std::lower_bound(tweens.begin(), tweens.end(), id,
                                   [](const TweenState& t, int value) { return t.id < value; });
        return it != tweens.end() && it->id == id && it->alive ? &*it : nullptr;
    }
    // Marks the tween dead without erasing it, so references into the deque stay valid for a Tick
    // in progress. The alive test makes a second call harmless: running drops once per tween.
    void End(TweenState& t) {
        if (t.alive) {
            t.alive = false;
            --running;
        }
    }
};

class TweenEngine final : public PlayerExtension {
public:
    explicit TweenEngine(Player& player) : player_(player), list_(std::make_shared<TweenList>()) {
        AddEarlyHook(player, [this] { Tick(); });
    }

    const std::shared_ptr<TweenList>& list() const { return list_; }

private:
    void Tick();

    Player& player_;
    // Handles hold weak references to this list, so they can tell when it has gone.
    std::shared_ptr<TweenList> list_;
};

namespace {

// Tells whether the object that Begin and Apply will dereference still exists. A null owner alone
// is ambiguous, since it means either no owner or a destroyed one; the owned flag separates the
// two, and a tween without an owner stays alive.
bool TargetAlive(const TweenState& t) {
    switch (t.kind) {
        case TweenKind::Anchored:
            return static_cast<bool>(t.rect);
        case TweenKind::Alpha:
            return static_cast<bool>(t.group);
        default:
            return !t.owned || static_cast<bool>(t.owner);
    }
}

// Reads the start value when the delay has run out rather than when the tween is made, so a
// delayed tween starts from wherever its target is by then. A Value tween got its start from the
// caller, and a Call has none.
void Begin(TweenState& t) {
    switch (t.kind) {
        case TweenKind::Scale:
            t.from = t.owner->transform()->localScale();
            break;
        case TweenKind::Move:
        case TweenKind::Path:
            t.from = t.owner->transform()->position();
            break;
        case TweenKind::MoveLocal:
            t.from = t.owner->transform()->localPosition();
            break;
        case TweenKind::MoveLocalY:
            t.from.x = t.owner->transform()->localPosition().y;
            break;
        case TweenKind::Anchored:
            t.from = t.rect->anchoredPosition3D();
            break;
        case TweenKind::Alpha:
            t.from.x = t.group->alpha();
            break;
        case TweenKind::Value:
        case TweenKind::Call:
            break;
    }
}

// The last step returns b itself, because a + (b - a) can miss it in float arithmetic: from 1e8 to
// 1, b - a rounds to -1e8 and the sum is 0, not 1.
float Lerp(float a, float b, float k, bool done) {
    return done ? b : a + (b - a) * k;
}

Vector3 Lerp(Vector3 a, Vector3 b, float k, bool done) {
    return done ? b : Vector3::LerpUnclamped(a, b, k);
}

// Sets the target for the eased progress; false when a setter threw.
bool Apply(TweenState& t, float eased, bool done) {
    switch (t.kind) {
        case TweenKind::Value: {
            const float v = Lerp(t.from.x, t.to.x, eased, done);
            // A Value tween without a setter counts as applied: it runs its time and completes.
            return !t.setter || CallbackGuard::Run("a tween's setter", [&] { t.setter(v); });
        }
        case TweenKind::Scale:
            t.owner->transform()->localScale(Lerp(t.from, t.to, eased, done));
            return true;
        case TweenKind::Move:
            t.owner->transform()->position(Lerp(t.from, t.to, eased, done));
            return true;
        case TweenKind::MoveLocal:
            t.owner->transform()->localPosition(Lerp(t.from, t.to, eased, done));
            return true;
        case TweenKind::MoveLocalY: {
            Transform* transform = t.owner->transform();
            // The position is read afresh at each step, so changes that other code makes to x and
            // z during the tween are kept.
            Vector3 p = transform->localPosition();
            p.y = Lerp(t.from.x, t.to.x, eased, done);
            transform->localPosition(p);
            return true;
        }
        case TweenKind::Anchored:
            t.rect->anchoredPosition3D(Lerp(t.from, t.to, eased, done));
            return true;
        case TweenKind::Path:
            // The factory refuses an invalid path, so there is a last point to end on exactly.
            t.owner->transform()->position(done ? t.path.points().back() : t.path.Point(eased));
            return true;
        case TweenKind::Alpha:
            t.group->alpha(Lerp(t.from.x, t.to.x, eased, done));
            return true;
        case TweenKind::Call:
            return true;
    }
    return true;
}

}  // namespace

void TweenEngine::Tick() {
    TweenList& list = *list_;
    if (list.tweens.empty()) {
        return;
    }
    const TimeState& time = player_.time();
    const std::size_t count = list.tweens.size();  // tweens made from here on wait for the next frame
    bool ended = false;
    // Goes by index because appending to a deque invalidates its iterators, though not references
    // to its elements.
    for (std::size_t i = 0; i < count; ++i) {
        // Callbacks below may append tweens: the deque keeps this one where it is.
        TweenState& t = list.tweens[i];
        // Cancelled since the last sweep. A tween cancelled by a callback after its own turn may
        // also stay in the list until the next frame's pass finds it here.
        if (!t.alive) {
            ended = true;
            continue;
        }
        // Has to come before Begin and Apply, which use the target without checking it.
        if (!TargetAlive(t)) {
            list.End(t);
            ended = true;
            continue;
        }
        double dt = t.unscaled ? time.unscaledDeltaTime : time.deltaTime;
        if (!t.started) {
            // The time left over once the delay has run out goes to the tween. With a delay of 0.1
            // and frames of 0.04 the delay goes 0.06, 0.02, -0.02, so the tween starts in the
            // third frame with 0.02 already elapsed.
            t.delay -= dt;
            if (t.delay > 0.0) {
                continue;
            }
            dt = -t.delay;
            t.delay = 0.0;
            t.started = true;
            if (t.kind == TweenKind::Call) {
                // The call is ended before it runs, so within it the handle reads as not running
                // and its place under the limit is free for a new tween.
                std::function<void()> call = std::move(t.complete);
                list.End(t);
                ended = true;
                if (call) {
                    (void)CallbackGuard::Run("a delayed call", call);  // logged there; the frame goes on
                }
                continue;
            }
            Begin(t);
        }
        t.elapsed += dt;
        // Time past the end is dropped: 0.25 elapsed of 0.2 gives 1, not 1.25. The test on the
        // duration also avoids dividing by 0.
        const double progress = t.duration > 0.0 ? std::min(t.elapsed / t.duration, 1.0) : 1.0;
        const bool done = progress >= 1.0;
        const float eased = done ? 1.0f : EaseCurve(t.ease, static_cast<float>(progress));
        // After a throwing setter the tween ends here, so its completion does not run.
        if (!Apply(t, eased, done)) {
            list.End(t);
            ended = true;
            continue;
        }
        if (done && t.alive) {  // a setter may have cancelled its own tween
            // As with a delayed call, the tween ends first: at the limit of running tweens, a
            // completion can still start a follow-up.
            std::function<void()> complete = std::move(t.complete);
            list.End(t);
            ended = true;
            if (complete) {
                (void)CallbackGuard::Run("a tween's completion", complete);  // logged there
            }
        }
    }
    if (ended) {
        // Erasing shifts elements, so it waits until no reference into the deque is in use. The
        // order is kept, as Find needs.
        std::erase_if(list.tweens, [](const TweenState& t) { return !t.alive; });
    }
}

}  // namespace detail

namespace {

// The player is looked up at each call, so a new tween goes to whichever player is current at that
// moment.
detail::TweenEngine& TheEngine() {
    return Player::Current().Extension<detail::TweenEngine>();
}

// Cleans up delays as well as durations: negative, NaN and infinite values become 0.
float Duration(float seconds) {
    return std::isfinite(seconds) && seconds > 0.0f ? seconds : 0.0f;
}

}  // namespace

// Adds the tween to the current player's list, or refuses it when the list is full.
TweenHandle Tween::Add(detail::TweenState state, const char* what) {
    detail::TweenEngine& engine = TheEngine();
    detail::TweenList& list = *engine.list();
    if (list.running >= list.max) {
        Debug::LogError(std::string("A ") + what + " was refused: " + std::to_string(list.running) +
                        " tweens are running, the most allowed at a time");
        return {};
    }
    // Ids start at 1, leaving 0 for empty handles, and rise with each append, which keeps the
    // deque sorted for Find.
    state.id = ++list.lastId;
    list.tweens.push_back(std::move(state));
    ++list.running;
    return TweenHandle(engine.list(), list.lastId);
}

namespace {

// The common part of the tweens that need a target. The owner is recorded for rect and group
// tweens too, so that Cancel and IsTweening find them by their game object.
detail::TweenState OnObject(detail::TweenKind kind, GameObject* object, Vector3 to, float duration) {
    detail::TweenState t;
    t.kind = kind;
    t.owner = object;
    t.owned = true;
    t.to = to;
    t.duration = Duration(duration);
    return t;
}

// Returns true in every case so that it can stand in the callers' conditions: behind !object && it
// logs only when the target is null.
bool Refuse(const char* what) {
    Debug::LogError(std::string("A ") + what + " needs a live target; none was made");
    return true;
}

}  // namespace

bool TweenHandle::running() const {
    auto list = list_.lock();
    return list && list->Find(id_) != nullptr;
}

TweenHandle& TweenHandle::SetEase(Ease ease) {
    if (auto list = list_.lock()) {
        if (detail::TweenState* t = list->Find(id_)) {
            t->ease = ease;
        }
    }
    return *this;
}

// Replaces what is left of the delay: SetDelay(1) on a tween that has already waited 0.5 makes it
// wait a full second from now.
TweenHandle& TweenHandle::SetDelay(float seconds) {
    if (auto list = list_.lock()) {
        if (detail::TweenState* t = list->Find(id_); t && !t->started) {
            t->delay = Duration(seconds);
        }
    }
    return *this;
}

TweenHandle& TweenHandle::SetIgnoreTimeScale(bool value) {
    if (auto list = list_.lock()) {
        if (detail::TweenState* t = list->Find(id_)) {
            t->unscaled = value;
        }
    }
    return *this;
}

TweenHandle& TweenHandle::SetOnComplete(std::function<void()> callback) {
    if (auto list = list_.lock()) {
        // A Call is left alone because its complete field holds the call to run, which a
        // completion callback would overwrite.
        if (detail::TweenState* t = list->Find(id_); t && t->kind != detail::TweenKind::Call) {
            t->complete = std::move(callback);
        }
    }
    return *this;
}

TweenHandle Tween::Value(GameObject* owner, float from, float to, float duration,
                         std::function<void(float)> setter) {
    detail::TweenState t;
    t.kind = detail::TweenKind::Value;
    t.owner = owner;
    t.owned = owner != nullptr;
    t.from.x = from;
    t.to.x = to;
    t.duration = Duration(duration);
    t.setter = std::move(setter);
    return Add(std::move(t), "value tween");
}

TweenHandle Tween::Scale(GameObject* object, Vector3 to, float duration) {
    if (!object && Refuse("scale tween")) {
        return {};
    }
    return Add(OnObject(detail::TweenKind::Scale, object, to, duration), "scale tween");
}

TweenHandle Tween::Move(GameObject* object, Vector3 to, float duration) {
    if (!object && Refuse("move tween")) {
        return {};
    }
    return Add(OnObject(detail::TweenKind::Move, object, to, duration), "move tween");
}

TweenHandle Tween::MoveLocal(GameObject* object, Vector3 to, float duration) {
    if (!object && Refuse("local move tween")) {
        return {};
    }
    return Add(OnObject(detail::TweenKind::MoveLocal, object, to, duration), "local move tween");
}

TweenHandle Tween::MoveLocalY(GameObject* object, float to, float duration) {
    if (!object && Refuse("local-y move tween")) {
        return {};
    }
    // The target height travels in x, where Begin also stores the starting y.
    return Add(OnObject(detail::TweenKind::MoveLocalY, object, {to, 0, 0}, duration), "local-y move tween");
}

TweenHandle Tween::Move(RectTransform* rect, Vector3 to, float duration) {
    if (!rect && Refuse("anchored move tween")) {
        return {};
    }
    detail::TweenState t = OnObject(detail::TweenKind::Anchored, rect->gameObject(), to, duration);
    t.rect = rect;
    return Add(std::move(t), "anchored move tween");
}

TweenHandle Tween::Move(GameObject* object, BezierPath path, float duration) {
    if (!object && Refuse("path tween")) {
        return {};
    }
    if (!path.valid()) {
        Debug::LogError("A path tween needs 3n + 1 points (n at least 1); none was made");
        return {};
    }
    detail::TweenState t = OnObject(detail::TweenKind::Path, object, {}, duration);
    t.path = std::move(path);
    return Add(std::move(t), "path tween");
}

TweenHandle Tween::Alpha(CanvasGroup* group, float to, float duration) {
    if (!group && Refuse("alpha tween")) {
        return {};
    }
    detail::TweenState t = OnObject(detail::TweenKind::Alpha, group->gameObject(), {to, 0, 0}, duration);
    t.group = group;
    return Add(std::move(t), "alpha tween");
}

TweenHandle Tween::DelayedCall(float delay, std::function<void()> call) {
    return DelayedCall(nullptr, delay, std::move(call));
}

TweenHandle Tween::DelayedCall(GameObject* owner, float delay, std::function<void()> call) {
    detail::TweenState t;
    t.kind = detail::TweenKind::Call;
    t.owner = owner;
    t.owned = owner != nullptr;
    t.delay = Duration(delay);
    t.complete = std::move(call);
    return Add(std::move(t), "delayed call");
}

void Tween::Cancel(const TweenHandle& handle) {
    if (auto list = handle.list_.lock()) {
        if (detail::TweenState* t = list->Find(handle.id_)) {
            list->End(*t);
        }
    }
}

int Tween::Cancel(GameObject* object) {
    // Without this test a null object would match the tweens that have no owner.
    if (!object) {
        return 0;
    }
    detail::TweenList& list = *TheEngine().list();
    int ended = 0;
    // End does not change the deque, so this loop may also run from a callback inside Tick.
    for (detail::TweenState& t : list.tweens) {
        if (t.alive && t.owner.Get() == object) {
            list.End(t);
            ++ended;
        }
    }
    return ended;
}

bool Tween::IsTweening(GameObject* object) {
    if (!object) {
        return false;
    }
    for (const detail::TweenState& t : TheEngine().list()->tweens) {
        if (t.alive && t.owner.Get() == object) {
            return true;
        }
    }
    return false;
}

int Tween::tweensRunning() {
    return TheEngine().list()->running;
}

int Tween::maxSimultaneousTweens() {
    return TheEngine().list()->max;
}

void Tween::maxSimultaneousTweens(int value) {
    if (value < 1) {
        Debug::LogWarning("The most tweens at a time must be at least 1; it stays unchanged");
        return;
    }
    TheEngine().list()->max = value;
}

}  // namespace Engine
