#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>

#include "framework/analytics/Event.h"
#include "framework/analytics/ZVAConfig.h"
#include "framework/analytics/ZVAnalytics.h"

namespace Corvane::Framework::Services::Analytics::SDK {

// The analytics client's static front: holds the process's one client, made by Init, and forwards
// every call to it. Without a client the calls are logged at Info and dropped. Main thread only.
class ZVA {
public:
    using SessionListener = ZVAnalytics::SessionListener;
    using AttributionResult = ZVAnalytics::AttributionResult;

    // The client's configuration, or null without a client.
    static std::shared_ptr<ZVAConfig> Config();

    static void AddOnSessionEnding(const SessionListener& listener);
    static void RemoveOnSessionEnding(const SessionListener& listener);
    static void AddOnSessionEnded(const SessionListener& listener);
    static void RemoveOnSessionEnded(const SessionListener& listener);
    static void AddOnSessionCreated(const SessionListener& listener);
    static void RemoveOnSessionCreated(const SessionListener& listener);

    static void Init(std::shared_ptr<ZVAConfig> config);
    [[nodiscard]] static bool IsValidConfig(const ZVAConfig* config);

    static void TrackEvent(const std::string& eventType, const TextMap* parameters);
    static void TrackRevenue(std::int32_t amount, const TextMap* parameters);
    static std::optional<Event> CreateServerRevenueEvent(std::int32_t amount, const TextMap* parameters);
    // A missing idfa takes the configuration's IDFA, and then the idfv the configuration's IDFV.
    // onResult learns whether the mapping was accepted (false at once without a client).
    static void TrackAttribution(const std::optional<std::string>& attributionId,
                                 std::optional<std::string> idfa, const std::optional<std::string>& userId,
                                 std::optional<std::string> idfv, AttributionResult onResult = nullptr);
    [[nodiscard]] static bool HasPendingEvents();
    static void DestroyAnalyticsData();

    // The client, or null.
    static ZVAnalytics* Client();
    // Drops the client and the loaded store as the end of the process does (nothing is written),
    // so that the next Init starts as a new launch would.
    static void Forget();
};

}  // namespace Corvane::Framework::Services::Analytics::SDK
