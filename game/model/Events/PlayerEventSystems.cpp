/*
 * Fills the feature with nine event systems, all built on the same contexts. The order of the
 * calls matters: within one run, listeners of an earlier system are told before those of a later
 * one.
 */
#include "game/model/Events/PlayerEventSystems.h"

#include <memory>

#include "game/model/Events/EventSystems.h"

PlayerEventSystems::PlayerEventSystems(Contexts& contexts) {
    Add(std::make_unique<LevelScoresEventSystem>(contexts));
    Add(std::make_unique<PlayedLevelsEventSystem>(contexts));
    Add(std::make_unique<GameScoreEventSystem>(contexts));
    Add(std::make_unique<PlayerScoreEventSystem>(contexts));
    Add(std::make_unique<GameSelectedEventSystem>(contexts));
    Add(std::make_unique<PlayerSelectedEventSystem>(contexts));
    Add(std::make_unique<GameSelectedRemovedEventSystem>(contexts));
    Add(std::make_unique<PlayerSelectedRemovedEventSystem>(contexts));
    Add(std::make_unique<ThemeEventSystem>(contexts));
}
