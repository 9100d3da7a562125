/*
 * Supplies the handler's empty body, which leaves the event data unread.
 */
#include "framework/ads/NativeAdClickHandler.h"

void NativeAdClickHandler::OnPointerDown(Engine::PointerEventData& /*eventData*/) {}
