#pragma once

#include <string>

// The player's profile and persisted game keys, read and written through GameServices::DB()
// (written keys are flushed at once).
class PlayerUtils {
public:
    static constexpr const char* GamesPlayedKey = "gamesplayed";
    static constexpr const char* RateUsShownKey = "rateusshown";

    // The level the game plays: always "default".
    static std::string GetCurrentLevel();

    // Whether the rate-us popup was shown ("rateusshown", default false).
    static bool RateUsShown();
    static void RateUsShown(bool shown);

    // The games counted for the rate-us rule ("gamesplayed", default 0).
    static int GamesPlayed();
};
