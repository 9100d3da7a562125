/*
 * Reads facts about the player from two places: the live player context (scores and theme) and the
 * key store behind GameServices::DB(). The methods are static and keep no state of their own, so a
 * call sees the values of that moment. A missing component, entry or key gives a default instead
 * of an error, and the setters pass true so that the store is flushed at once.
 */
#include "game/rules/PlayerUtils.h"

#include <algorithm>
#include <vector>

#include "game/model/Contexts.h"
#include "game/model/Player/PlayerContext.h"
#include "game/rules/Constants.h"
#include "game/rules/Services/GameServices.h"

std::string PlayerUtils::GetCurrentLevel() {
    return Constants::Game::DEFAULT_LEVEL;
}

std::int64_t PlayerUtils::GetHiScore() {
    PlayerContext& player = Contexts::sharedInstance().player();
    if (!player.hasLevelScores()) {
        return 0;
    }
    const LevelScoreMap& scores = player.levelScores().values;
    const auto it = scores.find(Constants::Game::DEFAULT_LEVEL);
    return it == scores.end() ? 0 : it->second;
}

bool PlayerUtils::RateUsShown() {
    return GameServices::DB()->GetBool(RateUsShownKey, false);
}

void PlayerUtils::RateUsShown(bool shown) {
    GameServices::DB()->SetBool(RateUsShownKey, shown, true);
}

int PlayerUtils::GamesPlayed() {
    return GameServices::DB()->GetInt(GamesPlayedKey, 0);
}

void PlayerUtils::IncGamesPlayed() {
    // An absent key reads as 0, so the first call stores 1.
    GameServices::DB()->SetInt(GamesPlayedKey, GamesPlayed() + 1, true);
}

std::string PlayerUtils::GetNextTheme() {
    // The list must not be empty: front() and the modulo below both depend on it.
    const std::vector<std::string>& themes = Constants::Theme::THEMES;
    PlayerContext& player = Contexts::sharedInstance().player();
    if (!player.hasTheme()) {
        return themes.front();
    }
    const auto it = std::find(themes.begin(), themes.end(), player.theme().current);
    if (it == themes.end()) {
        return themes.front();
    }
    const auto index = static_cast<std::size_t>(it - themes.begin());
    // The modulo wraps the last theme to the first: with 3 themes, index 2 gives (2 + 1) % 3 = 0.
    return themes[(index + 1) % themes.size()];
}

// A group of 3 gives 3, a group of 4 gives 6 and a group of 2 gives 0; below 2 the result is
// negative.
int PlayerUtils::CalculateScore(int matchSize) {
    return 3 * matchSize - 6;
}

bool PlayerUtils::IsTutorialEnabled() {
    return GameServices::DB()->GetString(TutorialKey, TutorialDisabledValue) == TutorialEnabledValue;
}

bool PlayerUtils::IsTutorialCompleted() {
    return GameServices::DB()->GetBool(TutorialCompletedKey, false);
}

void PlayerUtils::SetTutorialCompleted(bool isCompleted) {
    GameServices::DB()->SetBool(TutorialCompletedKey, isCompleted, true);
}
