#pragma once

#include "base/EnumNames.h"
#include "framework/core/Services/Base/IService.h"

// The kinds of conversion events the game reports to attribution.
enum class AttributionEvent { SessionCount = 0, RevenueLte199 = 1, RevenueLte399 = 2, RevenueGt399 = 3 };
BASE_ENUM_NAMES(AttributionEvent, SessionCount, RevenueLte199, RevenueLte399, RevenueGt399)

// The game's attribution service: the conversion events. This is the game's own declaration
// until the attribution service lands; it then gives way to the service's class.
class IAttributionService : public Corvane::Framework::Core::Services::Base::IService {
public:
    // Sends the conversion event for the kind and the current session number.
    virtual void SendEvent(AttributionEvent attributionEvent) = 0;
};
