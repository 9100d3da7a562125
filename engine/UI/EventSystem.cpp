/*
 * Follows each finger from touch to release and turns it into handler calls on the objects under
 * it. The touch callbacks set up in OnEnable lead to Down, Held and Up, which share one
 * PointerEventData per finger in pointers_. Down finds the press and drag objects by ray-cast and
 * stores them; Held and Up pass the new position through Moved, which runs the drag, and Up then
 * settles the click. Handlers are engine-external code that may disable this system in mid-call,
 * so the entry is never used through the map while they run.
 */
#include "engine/UI/EventSystem.h"

#include <exception>
#include <string>
#include <typeinfo>
#include <utility>

#include "base/TypeName.h"
#include "engine/CallbackGuard.h"
#include "engine/GameObject.h"
#include "engine/Input/TouchState.h"
#include "engine/Player.h"
#include "engine/Transform.h"
#include "engine/UI/EventHandlers.h"
#include "engine/UI/InputField.h"
#include "engine/UI/UiRaycaster.h"
#include "engine/UI/UiRegistry.h"

namespace Engine {

namespace {

template <class I>
bool HasHandler(const GameObject* object) {
    for (Behaviour* b : object->GetComponents<Behaviour>()) {
        // A cross-cast: the handler interfaces are not bases of Behaviour, so only the object's
        // dynamic type can tell.
        if (b->isActiveAndEnabled() && dynamic_cast<I*>(b)) {
            return true;
        }
    }
    return false;
}

// Calls every live handler of the kind on the object; whether there was one.
template <class I, class F>
bool Execute(GameObject* object, const char* what, F&& call) {
    // Callers pass references that may have become empty, so null means no handler rather than an
    // error.
    if (!object) {
        return false;
    }
    bool any = false;
    for (Behaviour* b : object->GetComponents<Behaviour>()) {
        // Tested just before each call, so a behaviour switched off by an earlier handler in this
        // loop is skipped.
        if (!b->isActiveAndEnabled()) {
            continue;
        }
        if (I* handler = dynamic_cast<I*>(b)) {
            // Set before the call, so a handler that throws still counts, and its object still
            // takes the press in Down.
            any = true;
            try {
                call(*handler);
            } catch (...) {
                std::string where = what;
                where += " of ";
                where += Base::TypeNameOf(typeid(*b));
                where += " on '";
                where += object->name();
                where += "'";
                CallbackGuard::Report(where, std::current_exception());
            }
        }
    }
    return any;
}

// The object or its nearest parent with a live handler of the kind.
template <class I>
GameObject* HandlerAbove(GameObject* object) {
    for (Transform* t = object ? object->transform() : nullptr; t; t = t->parent()) {
        if (HasHandler<I>(t->gameObject())) {
            return t->gameObject();
        }
    }
    return nullptr;
}

}  // namespace

EventSystem* EventSystem::current() {
    auto* registry = Player::Current().FindExtension<detail::UiRegistry>();
    if (!registry || registry->eventSystems().empty()) {
        return nullptr;
    }
    return registry->eventSystems().front();
}

// Every enabled event system is subscribed to the touch events; this test lets only the first in
// the registry act on them, so one finger is not handled twice.
bool EventSystem::Handles() const {
    if (!isActiveAndEnabled()) {
        return false;
    }
    const auto& systems = player()->Extension<detail::UiRegistry>().eventSystems();
    return !systems.empty() && systems.front() == this;
}

void EventSystem::OnEnable() {
    Player* p = player();
    p->Extension<detail::UiRegistry>().Add(this);
    auto& touch = p->Extension<detail::TouchState>();
    // The callbacks hold this, so the ids are kept for OnDisable to remove them.
    downId_ = touch.down.Add([this](const Finger& f) {
        if (Handles()) {
            Down(f);
        }
    });
    setId_ = touch.set.Add([this](const Finger& f) {
        if (Handles()) {
            Held(f);
        }
    });
    upId_ = touch.up.Add([this](const Finger& f) {
        if (Handles()) {
            Up(f);
        }
    });
    // Captures the player and not this, so the query keeps working for another event system after
    // this one is disabled.
    touch.overUi = [p](Vector2 screen) { return UiRaycaster::IsOverUi(*p, screen); };
}

void EventSystem::OnDisable() {
    Player* p = player();
    auto& touch = p->Extension<detail::TouchState>();
    (void)touch.down.Remove(downId_);  // false only when it was removed already
    (void)touch.set.Remove(setId_);
    (void)touch.up.Remove(upId_);
    // Fingers still down are forgotten without an up or end-drag event. Held and Up find no entry
    // for them, so they stay ignored until they touch again.
    pointers_.clear();
    auto& registry = p->Extension<detail::UiRegistry>();
    registry.Remove(this);
    // Checked after this system has left the list, so the query goes away with the last one.
    if (registry.eventSystems().empty()) {
        touch.overUi = nullptr;
    }
}

void EventSystem::RaycastAll(const PointerEventData& eventData, std::vector<RaycastResult>& results) const {
    UiRaycaster::RaycastAll(*player(), eventData.position, results);
}

bool EventSystem::IsPointerOverGameObject(int pointerId) const {
    auto it = pointers_.find(pointerId);
    return it != pointers_.end() && it->second.pointerCurrentRaycast.isValid();
}

InputField* EventSystem::focusedInputField() const {
    return InputField::focused(*player());
}

RaycastResult EventSystem::TopmostAt(Vector2 position) const {
    RaycastResult top;
    if (UiRaycaster::RaycastAll(*player(), position, scratch_) > 0) {
        top = scratch_.front();
    }
    // Empties the list but normally keeps its storage for the next ray-cast.
    scratch_.clear();
    return top;
}

void EventSystem::Down(const Finger& finger) {
    PointerEventData d;
    d.pointerId = finger.index;
    d.pressPosition = finger.startScreenPosition;
    d.position = finger.screenPosition;
    d.eligibleForClick = true;
    d.pointerPressRaycast = TopmostAt(d.pressPosition);
    // A finger may already have moved since it touched; only then is a second ray-cast needed.
    d.pointerCurrentRaycast = d.position == d.pressPosition ? d.pointerPressRaycast : TopmostAt(d.position);
    GameObject* hit = d.pointerPressRaycast.gameObject.Get();

    // Runs before the press handlers, so the old field's onEndEdit listeners come before
    // OnPointerDown.
    if (InputField* field = focusedInputField()) {
        if (!hit || !hit->transform()->IsChildOf(field->transform())) {
            field->DeactivateInputField();
        }
    }

    GameObject* press = nullptr;
    // Climbs from the hit object and stops after the first one that had a live handler, so parents
    // further up get no OnPointerDown.
    for (Transform* t = hit ? hit->transform() : nullptr; t && !press; t = t->parent()) {
        if (Execute<IPointerDownHandler>(t->gameObject(), "OnPointerDown",
                                         [&](IPointerDownHandler& h) { h.OnPointerDown(d); })) {
            press = t->gameObject();
        }
    }
    if (!press) {
        press = HandlerAbove<IPointerClickHandler>(hit);
    }
    // Filled in after the press handlers have run, which therefore do not see these three yet.
    d.pointerPress = press;
    d.rawPointerPress = hit;
    d.pointerDrag = HandlerAbove<IDragHandler>(hit);
    if (Handles()) {  // a handler may have switched the event system off
        pointers_[finger.index] = std::move(d);
    }
}

void EventSystem::Held(const Finger& finger) {
    auto it = pointers_.find(finger.index);
    if (it == pointers_.end()) {
        return;
    }
    // A copy, because a handler called from Moved may disable this system and clear pointers_,
    // leaving the iterator invalid. The result is stored again by key, and only if this system
    // still handles the pointer.
    PointerEventData d = it->second;
    Moved(d, finger.screenPosition);
    d.pointerCurrentRaycast = TopmostAt(d.position);
    if (Handles()) {
        pointers_[finger.index] = std::move(d);
    }
}

void EventSystem::Up(const Finger& finger) {
    auto it = pointers_.find(finger.index);
    if (it == pointers_.end()) {
        return;
    }
    // Taken out of the map before any handler runs, so the finger already counts as lifted for
    // IsPointerOverGameObject.
    PointerEventData d = std::move(it->second);
    pointers_.erase(it);
    Moved(d, finger.screenPosition);
    d.pointerCurrentRaycast = TopmostAt(d.position);
    GameObject* press = d.pointerPress.Get();
    Execute<IPointerUpHandler>(press, "OnPointerUp", [&](IPointerUpHandler& h) { h.OnPointerUp(d); });
    GameObject* clicked = HandlerAbove<IPointerClickHandler>(d.pointerCurrentRaycast.gameObject.Get());
    // The press is read again because OnPointerUp may have emptied it; a press cancelled by a drag
    // is null here and gives no click.
    if (press && press == clicked && d.eligibleForClick && d.pointerPress.Get() == press) {
        d.clickCount = 1;
        Execute<IPointerClickHandler>(press, "OnPointerClick",
                                      [&](IPointerClickHandler& h) { h.OnPointerClick(d); });
    }
    if (d.dragging) {
        Execute<IEndDragHandler>(d.pointerDrag.Get(), "OnEndDrag",
                                 [&](IEndDragHandler& h) { h.OnEndDrag(d); });
    }
}

void EventSystem::Moved(PointerEventData& d, Vector2 position) {
    // Needs the old position, so it comes before the next line.
    d.delta = position - d.position;
    d.position = position;
    GameObject* drag = d.pointerDrag.Get();
    if (!drag) {
        return;
    }
    if (!d.dragging) {
        const float threshold = static_cast<float>(dragThreshold_);
        // Compares squares to avoid a root, measured from the press point and not from the last
        // frame. With threshold 10, a move of (6, 8) gives 36 + 64 = 100 and starts the drag.
        if (!d.useDragThreshold || (d.position - d.pressPosition).sqrMagnitude() >= threshold * threshold) {
            Execute<IBeginDragHandler>(drag, "OnBeginDrag", [&](IBeginDragHandler& h) { h.OnBeginDrag(d); });
            d.dragging = true;
        }
    }
    if (!d.dragging) {
        return;
    }
    GameObject* press = d.pointerPress.Get();
    // Clearing the press makes this happen once: later moves find it null and Execute does
    // nothing. When one object takes both press and drag, the press stays and a click can still
    // follow the drag.
    if (press != drag) {
        Execute<IPointerUpHandler>(press, "OnPointerUp", [&](IPointerUpHandler& h) { h.OnPointerUp(d); });
        d.eligibleForClick = false;
        d.pointerPress = nullptr;
        d.rawPointerPress = nullptr;
    }
    // The move that starts a drag also reaches here, so OnBeginDrag can be followed by OnDrag in
    // the same call; a resting finger gets none.
    if (!(d.delta == Vector2::zero())) {
        Execute<IDragHandler>(drag, "OnDrag", [&](IDragHandler& h) { h.OnDrag(d); });
    }
}

}  // namespace Engine
