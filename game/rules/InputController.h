#pragma once

#include <optional>
#include <vector>

#include "base/Event.h"
#include "engine/Behaviour.h"
#include "engine/Input/Finger.h"
#include "engine/Math/Vector2.h"
#include "engine/Math/Vector3.h"

class GameContext;
class InputContext;

// The touch input of the game. While enabled it listens to the engine's four touch callbacks and
// turns each relevant one into an input entity carrying the finger's world point (z = 0), which
// the input systems consume in the frame's execute pass. It follows one finger at a time: the
// first that touches down outside the UI, until it is lifted.
class InputController final : public Engine::Behaviour {
public:
    // The controller made last, while it lives; nothing in the game reads it.
    static InputController* Instance();

    // A finger touched down: followed, with an InputDown at its point, unless a finger is followed
    // already or this one is over the UI.
    void OnFingerDown(const Engine::Finger& finger);
    // A finger is held (every frame): an InputDrag at its point, for the followed finger while it
    // is not over the UI.
    void OnFingerSet(const Engine::Finger& finger);
    // A finger was lifted: for the followed finger, over the UI or not, an InputUp at its point;
    // the finger is no longer followed.
    void OnFingerUp(const Engine::Finger& finger);
    // Every frame with the touching fingers: with exactly two, neither over the UI, an InputPinch
    // of (their last distance - their distance now) / 200 screen pixels, positive when they close in.
    void OnGesture(const std::vector<Engine::Finger>& fingers);

    // The finger being followed, if any.
    const std::optional<Engine::Finger>& inputFinger() const { return inputFinger_; }
    // Whether it listens to the touch callbacks now.
    bool subscribed() const { return subscribed_; }

    // The world point of a screen point through the main camera, with z = 0; nothing (and an
    // error line) without a main camera.
    static std::optional<Engine::Vector3> WorldPoint(Engine::Vector2 screenPosition);

protected:
    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;

private:
    void Subscribe();
    void Unsubscribe();

    std::optional<Engine::Finger> inputFinger_;
    InputContext* inputContext = nullptr;
    GameContext* gameContext = nullptr;
    bool subscribed_ = false;
    Base::HandlerId downId_ = 0;
    Base::HandlerId setId_ = 0;
    Base::HandlerId upId_ = 0;
    Base::HandlerId gestureId_ = 0;
};
