#pragma once

#include <string_view>

#include "ecs/Context.h"

// The errors of the context-level accessors of unique components.
class UniqueComponentErrors {
public:
    // Setting a unique that an entity already holds: "Could not set GameSession!", a line break,
    // "Game already has an entity with GameSessionComponent!", with the hint "You should check if
    // the context already has a gameSessionEntity before setting it or use
    // context.ReplaceGameSession()."
    [[noreturn]] static void ThrowCouldNotSet(const Ecs::Context& context, std::string_view name,
                                              std::string_view className, std::string_view lowerName);

    // Reading the component of a unique that no entity holds.
    [[noreturn]] static void ThrowNoHolder(const Ecs::Context& context, std::string_view name,
                                           std::string_view className, std::string_view lowerName);
};
