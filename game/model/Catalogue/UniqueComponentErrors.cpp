/*
 * Builds the two-part Ecs::EcsException, message then hint, for a unique component that is set
 * while already held or read while no entity holds it.
 */
#include "game/model/Catalogue/UniqueComponentErrors.h"

#include <string>

#include "ecs/EcsException.h"

void UniqueComponentErrors::ThrowCouldNotSet(const Ecs::Context& context, std::string_view name,
                                             std::string_view className, std::string_view lowerName) {
    // Each string_view is copied into a std::string so that + can join it. The lower name starts
    // the entity's name (gameSessionEntity), the lookup name ends the method's
    // (ReplaceGameSession).
    throw Ecs::EcsException("Could not set " + std::string(name) + "!\n" + context.ToString() +
                                " already has an entity with " + std::string(className) + "!",
                            "You should check if the context already has a " + std::string(lowerName) +
                                "Entity before setting it or use context.Replace" + std::string(name) +
                                "().");
}

void UniqueComponentErrors::ThrowNoHolder(const Ecs::Context& context, std::string_view name,
                                          std::string_view className, std::string_view lowerName) {
    // With GameSession and gameSession the hint reads "You should check context.hasGameSession
    // before reading context.gameSession."
    throw Ecs::EcsException("Could not get " + std::string(name) + "!\n" + context.ToString() +
                                " has no entity with " + std::string(className) + "!",
                            "You should check context.has" + std::string(name) + " before reading context." +
                                std::string(lowerName) + ".");
}
