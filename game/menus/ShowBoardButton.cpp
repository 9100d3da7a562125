/*
 * Swaps the screen's container and background for the input blocker on press and swaps them back
 * on release, with one flag limiting the analytics event.
 */
#include "game/menus/ShowBoardButton.h"

#include "game/rules/Analytics/AnalyticsGameUtils.h"

namespace {

void Activate(const Engine::Ref<Engine::GameObject>& object, bool active) {
    if (Engine::GameObject* o = object.Get()) {
        o->SetActive(active);
    }
}

}  // namespace

void ShowBoardButton::OnPointerDown(Engine::PointerEventData& /*eventData*/) {
    Activate(container, false);
    Activate(background, false);
    Activate(inputBlocker, true);
    // Only a release sets the flag again, so a repeated press before it sends nothing.
    if (canSendEvent_) {
        canSendEvent_ = false;
        AnalyticsGameUtils::SendUIEvent("show_board", "ShowBoardButton");
    }
}

void ShowBoardButton::OnPointerUp(Engine::PointerEventData& /*eventData*/) {
    Activate(container, true);
    Activate(background, true);
    Activate(inputBlocker, false);
    canSendEvent_ = true;
}
