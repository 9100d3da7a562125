/*
 * Adds each config system directly before the game system for the same component class, all built
 * on the same contexts.
 */
#include "game/model/Events/ConfigEventSystems.h"

#include <memory>

#include "game/model/Events/EventSystems.h"

ConfigEventSystems::ConfigEventSystems(Contexts& contexts) {
    Add(std::make_unique<ConfigHealthEventSystem>(contexts));
    Add(std::make_unique<GameHealthEventSystem>(contexts));
    Add(std::make_unique<ConfigVisualEventSystem>(contexts));
    Add(std::make_unique<GameVisualEventSystem>(contexts));
}
