#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "framework/attribution/QNDLAttributionServiceConsts.h"
#include "game/rules/Attribution/AttributionEvent.h"

namespace Corvane::Framework::Logging {
class Logger;
}

// The encoding of the game's conversion values: four events times sixteen launch counts. For the
// event at index i of the list and the session s (0..15) the value is s + i * 16.
class AttributionManager {
public:
    using AttributionEventMap = Corvane::Framework::Services::Attribution::AttributionEventMap;

    // The first-install key, the one the SKAdNetwork provider sends at its first start.
    static constexpr const char* FirstInstallEventName = "f6e0c134-47f3-4b02-b86b-2070fbb126f3";

    // The one manager, made on first use.
    static AttributionManager& Instance();

    // Throws std::logic_error when the events do not divide the conversion values evenly.
    void Validate() const;
    // The first-install key for (SessionCount, 0); otherwise "<event>_<session>".
    std::string GetAttributionEventName(AttributionEvent attributionEvent, std::int32_t session) const;
    // session + index * TotalSessionCount. Throws std::out_of_range for a session outside
    // 0..TotalSessionCount - 1.
    std::int32_t GetCvValue(AttributionEvent attributionEvent, std::int32_t session) const;
    // Every name with its value (an std::int32_t), event by event in enum order, sessions 0..15
    // within each; the table is logged at Debug.
    AttributionEventMap GetAttributionEventMap() const;

    std::int32_t MaxCvCount() const;
    std::int32_t TotalSessionCount() const { return totalSessionCount_; }
    std::int32_t MaxSessionValue() const { return totalSessionCount_ - 1; }

    // Made with the given events (tests of a broken encoding); Instance() has all four.
    explicit AttributionManager(std::vector<AttributionEvent> events);

private:
    std::int32_t IndexOf(AttributionEvent attributionEvent) const;

    Corvane::Framework::Logging::Logger* logger_;
    std::vector<AttributionEvent> events_;
    std::int32_t totalSessionCount_ = 0;
};
