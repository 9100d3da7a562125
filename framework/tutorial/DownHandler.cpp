/*
 * Forwards a pointer-down on the blocking object to the button that TouchPassThrough picks, and
 * drops it when there is none.
 */
#include "framework/tutorial/DownHandler.h"

#include "framework/tutorial/TouchPassThrough.h"

namespace Corvane::Framework::Services::Tutorial {

void DownHandler::OnPointerDown(Engine::PointerEventData& eventData) {
    if (Engine::Button* button = TouchPassThrough::Target(*this, eventData)) {
        button->OnPointerDown(eventData);
    }
}

}  // namespace Corvane::Framework::Services::Tutorial
