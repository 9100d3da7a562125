#include "game/rules/PlayerUtils.h"

#include "game/rules/Constants.h"
#include "game/rules/Services/GameServices.h"

std::string PlayerUtils::GetCurrentLevel() {
    return Constants::Game::DEFAULT_LEVEL;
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
