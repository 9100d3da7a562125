/*
 * Hands a pointer lift to the button that TouchPassThrough::Target returns, passing on the same
 * event object; null drops it.
 */
#include "framework/tutorial/UpHandler.h"

#include "framework/tutorial/TouchPassThrough.h"

namespace Corvane::Framework::Services::Tutorial {

void UpHandler::OnPointerUp(Engine::PointerEventData& eventData) {
    if (Engine::Button* button = TouchPassThrough::Target(*this, eventData)) {
        button->OnPointerUp(eventData);
    }
}

}  // namespace Corvane::Framework::Services::Tutorial
