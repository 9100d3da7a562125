#pragma once

#include <string>

#include "framework/analytics/Event.h"

namespace Corvane::Framework::Services::Analytics::SDK::Libraries {

class EventUtils {
public:
    // When the record has a payload: its "t" becomes the record's "t" in decimal.
    static void AddEventCreateClientTimestampToPayload(Event& ev);
    // When the record has a payload: its "o" becomes the given flag.
    static void AddOnlineStatusToPayload(Event& ev, const std::string& isSdkOnline);
};

}  // namespace Corvane::Framework::Services::Analytics::SDK::Libraries
