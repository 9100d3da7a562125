#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "framework/interfaces/Services/Analytics/IAnalyticsService.h"

struct GameSessionData;

// The game's analytics events, tracked through the analytics service with text values (booleans
// "True"/"False", numbers in the invariant culture). Each call also reaches the recorder, when one
// is set (tests), as its name and its text arguments. Without a registered analytics service (tests
// of parts of the game) the events go nowhere; a service that is not ready drops them with its own
// log line. Main thread only.
class AnalyticsGameUtils {
public:
    using TextMap = Corvane::Framework::Services::Analytics::AnalyticsTextMap;

    // One call: "SendUIEvent" with {type, screen}, "SendStartEvent" with {}, ...
    struct Call {
        std::string name;
        std::vector<std::string> args;
        bool operator==(const Call&) const = default;
    };
    using Recorder = std::function<void(const Call& call)>;

    // The keys the in-house client adds to the payload of every record it builds.
    static constexpr const char* GameIndexKey = "game_index";
    static constexpr const char* SkinIdKey = "skin_id";

    // Adds "game_index" (the persisted games count, read when each record is built) and "skin_id"
    // (the player's current theme, "" without one) to the in-house client's payload providers.
    // A key already present keeps its provider, so a second call adds nothing; without a client
    // configuration (the client not initialised yet) it adds nothing and logs a warning.
    static void InitializeConstantEvents();
    // "start" with the running session's start type.
    static void SendStartEvent();
    // "ui": the menu button's action and the menu's class name.
    static void SendUIEvent(const std::string& type, const std::string& screen);
    // "endgame" with the running session's figures (EndGamePayload).
    static void SendEndGameEvent();
    // "tutorial_funnel" with {"type", "step"}.
    static void SendTutorialEvent(const std::string& type, const std::string& step);
    // "rewarded_funnel" with {"type", "step"}.
    static void SendRewardedEvent(const std::string& type, const std::string& step);

    // The payload of "endgame": type, duration, moves_count, block_destroyed, score, is_highscore,
    // groups_destroyed, block_destroyed_with_rv, in that order.
    static TextMap EndGamePayload(const GameSessionData& session);
    // A float in its general text form with at most seven significant digits ("12.5", "1E+07").
    static std::string FloatText(float value);

    // Null stops recording. Cleared by a singleton reset.
    static void SetRecorder(Recorder recorder);
};

// The retention events of the attribution SDK: "event_day_1", "event_day_7" and "event_day_30",
// each sent once per installation when the launch falls on that day after the save's creation.
// The game does not call it.
class AttributionSdkEventUtils {
public:
    struct Window {
        const char* eventName;
        // Days elapsed since the save's creation: from `from`, up to `until` excluded.
        double from;
        double until;
    };
    static const Window Windows[3];

    // Reads the save's creation date (DataProvider; now when there is none, and now with a warning
    // when it does not read as a date), and tracks each window's event, without payload, whose persisted flag
    // under its name is unset and whose range holds the days elapsed until now; the flag is then stored, at
    // once. Nothing without the persistence or the analytics service.
    static void OnLaunch();
    // The save's date text ("MM/dd/yyyy HH:mm:ss", DataProvider::Now) as Unix milliseconds of
    // its clock reading; nullopt when it does not read as one.
    static std::optional<std::int64_t> ParseSaveDate(const std::string& text);
};
