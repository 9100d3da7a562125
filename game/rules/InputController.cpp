/*
 * Turns touch callbacks into entities in the input context. Awake fetches the contexts, and
 * enabling and disabling add and remove the handlers. Down, set and up share inputFinger_, which
 * ties a drag or lift to the finger that began the touch, while the pinch handler works without
 * it.
 */
#include "game/rules/InputController.h"

#include "engine/Camera.h"
#include "engine/Debug.h"
#include "engine/Input/TouchState.h"
#include "engine/Player.h"
#include "game/model/Contexts.h"
#include "game/model/Input/InputContext.h"

namespace {

// The pinch delta is the change of the fingers' distance in screen pixels over this.
constexpr float kPinchDivisor = 200.0f;

Engine::Ref<InputController>& TheInstance() {
    static Engine::Ref<InputController> instance;
    return instance;
}

}  // namespace

InputController* InputController::Instance() {
    return TheInstance().Get();
}

// Must run before any touch arrives, since the handlers use inputContext without a null check.
void InputController::Awake() {
    TheInstance() = this;
    Contexts& contexts = Contexts::sharedInstance();
    inputContext = &contexts.input();
    gameContext = &contexts.game();
}

void InputController::OnEnable() {
    Subscribe();
}

void InputController::OnDisable() {
    Unsubscribe();
    // The lift of a finger followed now would never be heard: the next touch starts afresh.
    inputFinger_.reset();
}

void InputController::Subscribe() {
    // A second call while subscribed would add every handler twice and overwrite the ids needed to
    // remove the first set.
    if (subscribed_ || player() == nullptr) {
        return;
    }
    auto& touch = player()->Extension<Engine::detail::TouchState>();
    // The handlers capture this, so they must not outlive the controller; the ids are kept for
    // Unsubscribe.
    downId_ = touch.down.Add([this](const Engine::Finger& f) { OnFingerDown(f); });
    setId_ = touch.set.Add([this](const Engine::Finger& f) { OnFingerSet(f); });
    upId_ = touch.up.Add([this](const Engine::Finger& f) { OnFingerUp(f); });
    gestureId_ = touch.gesture.Add([this](const std::vector<Engine::Finger>& f) { OnGesture(f); });
    subscribed_ = true;
}

void InputController::Unsubscribe() {
    if (!subscribed_ || player() == nullptr) {
        return;
    }
    auto& touch = player()->Extension<Engine::detail::TouchState>();
    // Each was added once, in Subscribe.
    (void)touch.down.Remove(downId_);
    (void)touch.set.Remove(setId_);
    (void)touch.up.Remove(upId_);
    (void)touch.gesture.Remove(gestureId_);
    subscribed_ = false;
}

std::optional<Engine::Vector3> InputController::WorldPoint(Engine::Vector2 screenPosition) {
    const Engine::Camera* camera = Engine::Camera::main();
    if (camera == nullptr) {
        Engine::Debug::LogError("No main camera: a touch has no world point and is dropped");
        return std::nullopt;
    }
    const Engine::Vector3 world =
        camera->ScreenToWorldPoint(Engine::Vector3(screenPosition.x, screenPosition.y, 0.0f));
    // The depth the camera returns is dropped, so points lie on the z = 0 plane.
    return Engine::Vector3(world.x, world.y, 0.0f);
}

void InputController::OnFingerDown(const Engine::Finger& finger) {
    if (inputFinger_ || finger.isOverGui) {
        return;
    }
    // Followed even when no world point can be found: the InputDown is then missing, but later
    // drags and the lift still belong to this finger.
    inputFinger_ = finger;
    if (const auto point = WorldPoint(finger.screenPosition)) {
        inputContext->CreateEntity()->AddInputDown(*point);
    }
}

void InputController::OnFingerSet(const Engine::Finger& finger) {
    // Sliding over the UI only pauses the drags; the finger stays followed and they resume once it
    // leaves.
    if (!inputFinger_ || inputFinger_->index != finger.index || finger.isOverGui) {
        return;
    }
    inputFinger_ = finger;
    if (const auto point = WorldPoint(finger.screenPosition)) {
        inputContext->CreateEntity()->AddInputDrag(*point);
    }
}

void InputController::OnFingerUp(const Engine::Finger& finger) {
    // Unlike the other handlers, this one does not test isOverGui: a finger lifted over the UI
    // would otherwise stay followed and block each later touch.
    if (!inputFinger_ || inputFinger_->index != finger.index) {
        return;
    }
    // Released before the point is looked up, so a missing camera cannot leave the finger
    // followed.
    inputFinger_.reset();
    if (const auto point = WorldPoint(finger.screenPosition)) {
        inputContext->CreateEntity()->AddInputUp(*point);
    }
}

void InputController::OnGesture(const std::vector<Engine::Finger>& fingers) {
    // The followed finger is not consulted, so a pinch can occur while one of the two fingers is
    // also dragging.
    if (fingers.size() != 2 || fingers[0].isOverGui || fingers[1].isOverGui) {
        return;
    }
    const float before =
        Engine::Vector2::Distance(fingers[0].lastScreenPosition, fingers[1].lastScreenPosition);
    const float now = Engine::Vector2::Distance(fingers[0].screenPosition, fingers[1].screenPosition);
    // Fingers moving from 300 to 200 pixels apart give 100 / 200 = 0.5; spreading them gives a
    // negative value.
    inputContext->CreateEntity()->AddInputPinch((before - now) / kPinchDivisor);
}
