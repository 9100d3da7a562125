#pragma once

#include <cstdint>
#include <string>

// The player's profile and persisted game keys: the profile entity of the player context (best
// scores, theme) and the keys read and written through GameServices::DB() (written keys are
// flushed at once).
class PlayerUtils {
public:
    static constexpr const char* GamesPlayedKey = "gamesplayed";
    static constexpr const char* RateUsShownKey = "rateusshown";
    static constexpr const char* TutorialKey = "tutorial";
    static constexpr const char* TutorialCompletedKey = "isTutorialCompleted";
    // The value of "tutorial" that switches the tutorial game on (exactly so, case counts).
    static constexpr const char* TutorialEnabledValue = "enabled";
    static constexpr const char* TutorialDisabledValue = "disabled";

    // The level the game plays: always "default".
    static std::string GetCurrentLevel();
    // The best score of "default" in the profile's LevelScores; 0 without the component or the
    // entry.
    static std::int64_t GetHiScore();

    // Whether the rate-us popup was shown ("rateusshown", default false).
    static bool RateUsShown();
    static void RateUsShown(bool shown);

    // The games counted for the rate-us rule ("gamesplayed", default 0).
    static int GamesPlayed();
    static void IncGamesPlayed();

    // The theme after the current one in Constants::Theme::THEMES, wrapping round; the first
    // theme when the current one is not in the list (or there is no Theme).
    static std::string GetNextTheme();

    // The score of one destroyed group of matchSize blocks: 3 * matchSize - 6.
    static int CalculateScore(int matchSize);

    // Whether "tutorial" (default "disabled") is exactly "enabled".
    static bool IsTutorialEnabled();
    // "isTutorialCompleted" (default false).
    static bool IsTutorialCompleted();
    static void SetTutorialCompleted(bool isCompleted);
};
