/*
 * Picks the button beneath the overlay that should receive a pointer event. The highlight test
 * comes first, so a press outside it costs no raycast.
 */
#include "framework/tutorial/TouchPassThrough.h"

#include <vector>

#include "engine/GameObject.h"
#include "engine/Player.h"
#include "engine/UI/EventSystem.h"
#include "engine/UI/UiRaycaster.h"
#include "framework/tutorial/TutorialPanel.h"

namespace Corvane::Framework::Services::Tutorial {

Engine::Button* TouchPassThrough::Target(const Engine::Behaviour& handler,
                                         const Engine::PointerEventData& eventData) {
    TutorialPanel* panel = TutorialPanel::Instance();
    // The test uses where the press began, while the fallback raycast below uses where the pointer
    // is now.
    if (!panel || !panel->IsInsideHighlight(eventData.pressPosition, kPadding)) {
        return nullptr;
    }
    // Kept between calls so that its storage is reused.
    thread_local std::vector<Engine::RaycastResult> hits;
    if (const Engine::EventSystem* system = Engine::EventSystem::current()) {
        system->RaycastAll(eventData, hits);
    } else {
        Engine::UiRaycaster::RaycastAll(Engine::Player::Current(), eventData.position, hits);
    }
    Engine::Button* target = nullptr;
    for (const Engine::RaycastResult& hit : hits) {
        Engine::GameObject* object = hit.gameObject.Get();
        // Skips destroyed objects and the handler's own, which would otherwise hide what lies
        // under it.
        if (!object || object == handler.gameObject()) {
            continue;
        }
        // A hit without a button does not end the search, so a label on top of a button does not
        // block it.
        if (auto* button = object->GetComponent<Engine::Button>()) {
            target = button;
            break;
        }
    }
    hits.clear();  // keep no references to the scene between events
    return target;
}

}  // namespace Corvane::Framework::Services::Tutorial
