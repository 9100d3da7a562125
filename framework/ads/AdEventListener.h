#pragma once

#include <memory>

#include "base/Event.h"
#include "framework/ads/AdEvent.h"
#include "framework/ads/AdEventData.h"

namespace Corvane::Framework::Services::Advertising {

// A listener of ad events: the event and its record, which may be none. Removed by identity
// (copies of one callback are the same listener).
using AdEventListener =
    ::Base::Callback<void(AdEvent eventType, const std::shared_ptr<const AdEventData>& data)>;

}  // namespace Corvane::Framework::Services::Advertising
