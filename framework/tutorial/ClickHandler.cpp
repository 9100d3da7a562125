/*
 * Forwards a click on the blocking object to the button that TouchPassThrough picks, and drops it
 * when there is none.
 */
#include "framework/tutorial/ClickHandler.h"

#include "framework/tutorial/TouchPassThrough.h"

namespace Corvane::Framework::Services::Tutorial {

void ClickHandler::OnPointerClick(Engine::PointerEventData& eventData) {
    if (Engine::Button* button = TouchPassThrough::Target(*this, eventData)) {
        button->OnPointerClick(eventData);
    }
}

}  // namespace Corvane::Framework::Services::Tutorial
