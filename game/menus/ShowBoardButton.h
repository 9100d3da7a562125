#pragma once

#include "engine/Behaviour.h"
#include "engine/GameObject.h"
#include "engine/Object.h"
#include "engine/UI/EventHandlers.h"

// Shows the board behind a screen while a finger holds the button down: the container and the
// background are hidden and the input blocker shown until the finger lifts. One analytics event
// "show_board" per press.
class ShowBoardButton final : public Engine::Behaviour,
                              public Engine::IPointerDownHandler,
                              public Engine::IPointerUpHandler {
public:
    // Scene data.
    Engine::Ref<Engine::GameObject> container;
    Engine::Ref<Engine::GameObject> background;
    Engine::Ref<Engine::GameObject> inputBlocker;

    bool canSendEvent() const { return canSendEvent_; }

    void OnPointerDown(Engine::PointerEventData& eventData) override;
    void OnPointerUp(Engine::PointerEventData& eventData) override;

private:
    bool canSendEvent_ = true;
};
