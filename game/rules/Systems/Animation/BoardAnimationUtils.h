#pragma once

#include <string>

#include "game/model/Game/GameForward.h"

namespace Engine {
class Animator;
}

// The animations of the board's blocks, started by their views.
class BoardAnimationUtils {
public:
    // A block that has settled into a board cell grows from the placed block scale to 1; blocks of
    // any other grid are left alone.
    static void PlacedAnimation(GameEntity& entity);
    // A block taken off the board shrinks to nothing and is flagged Destroyed at the end.
    static void DestroyedAnimation(GameEntity& entity);
    // The block's view plays the animator state triggerKey for duration seconds; the block is
    // flagged Destroyed at the end.
    static void MecanimDestroyedAnimation(GameEntity& entity, std::string triggerKey, float duration);
    // For a block in a board cell: the animator plays triggerKey at once and the block's Scale is
    // set to 1.
    static void PlayMecanimAnimation(GameEntity& entity, Engine::Animator& animator, std::string triggerKey);
    // The same as PlayMecanimAnimation.
    static void MecanimPlacedAnimation(GameEntity& entity, Engine::Animator& animator,
                                       std::string triggerKey);
};
