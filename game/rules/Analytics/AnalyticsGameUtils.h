#pragma once

#include <functional>
#include <string>
#include <vector>

// The game's analytics events. The analytics service does not take them yet: each call reaches
// only the recorder, when one is set (tests), as its name and its text arguments.
class AnalyticsGameUtils {
public:
    // One call: "SendUIEvent" with {type, screen}, "SendStartEvent" with {}, ...
    struct Call {
        std::string name;
        std::vector<std::string> args;
        bool operator==(const Call&) const = default;
    };
    using Recorder = std::function<void(const Call& call)>;

    // The payload values computed at sending time ("game_index", "skin_id").
    static void InitializeConstantEvents();
    // "start" with the running session's start type.
    static void SendStartEvent();
    // "ui": the menu button's action and the menu's class name.
    static void SendUIEvent(const std::string& type, const std::string& screen);
    // "endgame" with the running session's figures.
    static void SendEndGameEvent();
    static void SendTutorialEvent(const std::string& type, const std::string& step);
    static void SendRewardedEvent(const std::string& type, const std::string& step);

    // Null stops recording. Cleared by a singleton reset.
    static void SetRecorder(Recorder recorder);
};
