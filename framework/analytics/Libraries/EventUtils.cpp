/*
 * Stamps a record's payload with its creation time and online flag, changing nothing in a record
 * without a payload. An entry the payload already holds under either key is overwritten, so
 * repeating a call is harmless.
 */
#include "framework/analytics/Libraries/EventUtils.h"

#include "base/Text.h"
#include "framework/analytics/ZVAConfig.h"

namespace Corvane::Framework::Services::Analytics::SDK::Libraries {

void EventUtils::AddEventCreateClientTimestampToPayload(Event& ev) {
    if (ev.p) {
        std::string text;
        Base::AppendInt(text, ev.t);
        ev.p->insert_or_assign(ZVAConfig::AnalyticsEventPayloadKeyEventCreateTimestamp, std::move(text));
    }
}

void EventUtils::AddOnlineStatusToPayload(Event& ev, const std::string& isSdkOnline) {
    if (ev.p) {
        ev.p->insert_or_assign(ZVAConfig::AnalyticsEventPayloadKeyEventCreateIsClientOnline, isSdkOnline);
    }
}

}  // namespace Corvane::Framework::Services::Analytics::SDK::Libraries
