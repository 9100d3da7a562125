#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "framework/analytics/Enums/EventType.h"
#include "framework/analytics/Event.h"
#include "framework/analytics/Session.h"
#include "framework/analytics/ZVAConfig.h"

namespace Corvane::Framework::Services::Analytics::SDK {

// Builds the client's records.
class EventFactory {
public:
    // The record of the kind: "t" now, "u" and "a" from the configuration, "e" the kind's code,
    // "s" the session's details, "d" the kind's details, and "p" the payload (moved in, none for
    // none) with the configuration's providers, "o" and "t" added. The event name is used by the
    // kind Event only, the amount (cents) by the two revenue kinds. Throws NotImplementedError
    // for an unknown kind, DuplicateKeyError for a payload that already holds "o" or "t", and
    // PayloadProviderError (naming the key, the provider's exception nested) for a provider that
    // throws. Nothing is built then.
    static Event CreateEvent(const Session& session, Enums::EventType type, std::optional<TextMap> payload,
                             const std::optional<std::string>& eventName, std::int32_t amount,
                             const ZVAConfig& config);

    // "i", "c", "l", "r" or "s"; NotImplementedError ("Event type not implemented.") otherwise.
    static std::string GetEventTypeName(Enums::EventType type);
    // "i" the session's index, "st" its age in seconds, both in decimal.
    static TextMap GetSessionDetails(const Session& session);
    // The details of the kind, in order; empty for an unknown kind.
    static TextMap GetEventDetails(Enums::EventType type, const std::optional<std::string>& eventName,
                                   std::int32_t amount, const ZVAConfig& config);
    // The providers' entries (a key the payload holds already is kept, with a Warn), then "o"
    // and "t"; nothing for no payload.
    static void AddPayloadAdditions(const ZVAConfig& config, std::optional<TextMap>& payload,
                                    std::int64_t timestamp);
};

}  // namespace Corvane::Framework::Services::Analytics::SDK
