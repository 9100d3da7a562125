/*
 * Keeps the list of fingers on the screen for each player and turns queued pointer events into
 * callbacks once per frame. Frame first lets the scripts add their events, then ages the known
 * fingers, applies the queue, asks the over-UI query and finally invokes the handlers on copies. A
 * lifted finger stays in the list, marked up, until its handlers have run. The static functions
 * reach this state through the current player.
 */
#include "engine/Input/Touch.h"

#include <algorithm>
#include <exception>
#include <utility>

#include "engine/CallbackGuard.h"
#include "engine/Input/KeyboardState.h"
#include "engine/Input/TouchState.h"

namespace Engine {

namespace detail {

TouchState::TouchState(Player& player) : player_(player) {
    // The keys of the frame are taken up first, so that the finger callbacks see them.
    (void)player.Extension<KeyboardState>();
    AddEarlyHook(player, [this] { Frame(); });
}

Finger* TouchState::Tracked(int index) {
    for (Finger& f : fingers) {
        if (f.index == index) {
            return &f;
        }
    }
    return nullptr;
}

bool TouchState::Ignored(int index) const {
    return std::find(ignored_.begin(), ignored_.end(), index) != ignored_.end();
}

void TouchState::Frame() {
    // Scripts first (they stand for the input of this frame), dropping those that are gone.
    std::erase_if(scripts_, [this](const std::weak_ptr<PointerScript>& weak) {
        auto script = weak.lock();
        if (!script) {
            return true;
        }
        script->EmitFrame(queue_);
        return false;
    });
    // Nothing to age, apply or report. Ignored fingers are kept, as their lift is still to come.
    if (fingers.empty() && queue_.empty()) {
        return;
    }

    const float dt = player_.time().unscaledDeltaTime;
    // Ageing comes before the events, so a finger made below keeps age 0 and equal start, last and
    // current positions in its first frame.
    for (Finger& f : fingers) {
        f.age += dt;
        f.lastScreenPosition = f.screenPosition;
        f.down = false;
    }

    taking_.clear();
    taking_.swap(queue_);  // events queued by the callbacks below wait for the next frame
    for (const PointerEvent& e : taking_) {
        // Looked up again for each event, because adding a finger may move the others in memory.
        Finger* f = Tracked(e.finger);
        switch (e.phase) {
            case PointerPhase::Down:
                if (f && !f->up) {
                    f->screenPosition = e.screenPosition;
                } else if (!f && !Ignored(e.finger)) {
                    // With multi-touch off, a finger lifted earlier in this same frame still
                    // counts as present, since it leaves the list only after the callbacks.
                    if (!player_.multiTouchEnabled() && !fingers.empty()) {
                        ignored_.push_back(e.finger);
                    } else {
                        Finger made;
                        made.index = e.finger;
                        made.screenPosition = made.lastScreenPosition = made.startScreenPosition =
                            e.screenPosition;
                        made.down = true;
                        fingers.push_back(made);
                    }
                }
                break;
            case PointerPhase::Move:
                // The up mark freezes the position at the point of the lift; later moves in the
                // same frame are passed over.
                if (f && !f->up) {
                    f->screenPosition = e.screenPosition;
                }
                break;
            case PointerPhase::Up:
                if (f && !f->up) {
                    f->screenPosition = e.screenPosition;
                    f->up = true;
                } else if (!f) {
                    // If finger 1 goes down while 0 is touching, it is ignored even after 0 lifts;
                    // its own up clears the entry, so its next down can count.
                    std::erase(ignored_, e.finger);
                }
                break;
        }
    }

    for (Finger& f : fingers) {
        bool over = false;
        if (overUi) {
            // The result is used only when the query completed; a failed query counts as not over
            // the UI.
            const bool ok = CallbackGuard::Run("the over-UI query", [&] { over = overUi(f.screenPosition); });
            over = ok && over;
        }
        f.isOverGui = over;
    }

    // The callbacks get copies: a handler may enqueue, and nothing it does moves these.
    const std::vector<Finger> now = fingers;
    // current_exception yields the exception only while it is being handled, so the returned
    // lambda has to be called from within the catch.
    auto report = [](const char* where) {
        return [where] { CallbackGuard::Report(where, std::current_exception()); };
    };
    for (const Finger& f : now) {
        if (f.down) {
            down.InvokeCatching(report("a finger-down handler"), f);
        }
    }
    for (const Finger& f : now) {
        if (!f.up) {
            set.InvokeCatching(report("a finger-set handler"), f);
        }
    }
    for (const Finger& f : now) {
        if (f.up) {
            up.InvokeCatching(report("a finger-up handler"), f);
        }
    }
    // Erased after the up handlers, so these still find the lifted finger in fingers(), while the
    // gesture handlers no longer do.
    std::erase_if(fingers, [](const Finger& f) { return f.up; });
    if (!fingers.empty()) {
        const std::vector<Finger> touching = fingers;
        gesture.InvokeCatching(report("a gesture handler"), touching);
    }
}

}  // namespace detail

namespace {
detail::TouchState& State() {
    return Player::Current().Extension<detail::TouchState>();
}
}  // namespace

Touch::FingerEvent& Touch::fingerDown() {
    return State().down;
}
Touch::FingerEvent& Touch::fingerSet() {
    return State().set;
}
Touch::FingerEvent& Touch::fingerUp() {
    return State().up;
}
Touch::GestureEvent& Touch::gesture() {
    return State().gesture;
}
// This is the live list, not a copy: the next frame may add, erase and move elements, so pointers
// into it should not be kept.
const std::vector<Finger>& Touch::fingers() {
    return State().fingers;
}
void Touch::Enqueue(const PointerEvent& event) {
    State().Enqueue(event);
}
void Touch::SetOverUiQuery(OverUiQuery query) {
    State().overUi = std::move(query);
}

}  // namespace Engine
