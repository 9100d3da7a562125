/*
 * Turns what happens to a board block into an animation entity or a direct animator call. The
 * placed paths first ask IsOnBoard, while the destroyed paths take the block wherever it is. The
 * animations made here are not single and share the default branch, so several blocks can animate
 * side by side.
 */
#include "game/rules/Systems/Animation/BoardAnimationUtils.h"

#include <utility>

#include "engine/Rendering/Animator.h"
#include "game/model/Game/GameContext.h"
#include "game/rules/Constants.h"
#include "game/rules/Systems/Animation/AnimationPoolExtensions.h"

namespace {

// A block without a parent grid, or whose grid is gone, is not on the board. The null test keeps a
// lost grid from matching a missing board entity.
bool IsOnBoard(GameEntity& entity) {
    if (!entity.hasParentGrid()) {
        return false;
    }
    GameEntity* grid = entity.parentGrid().value.Get();
    return grid != nullptr && grid == static_cast<GameContext&>(entity.context()).boardEntity();
}

}  // namespace

void BoardAnimationUtils::PlacedAnimation(GameEntity& entity) {
    if (!IsOnBoard(entity)) {
        return;
    }
    const float from = Constants::Game::SELECTED_PIECE_BLOCK_SCALE;
    AnimationPoolExtensions::CreateScaleAnimation(
        &entity, Vector3(from, from, from), Vector3::one(), Constants::Animation::PLACED_DURATION, 0.0f,
        false, false, nullptr, Easing::Functions::Linear, Constants::Animation::DEFAULT_BRANCH);
}

void BoardAnimationUtils::DestroyedAnimation(GameEntity& entity) {
    AnimationPoolExtensions::CreateScaleAnimation(
        &entity, Vector3::one(), Vector3::zero(), Constants::Animation::DESTROYED_DURATION, 0.0f, false, true,
        nullptr, Easing::Functions::BackEaseIn, Constants::Animation::DEFAULT_BRANCH);
}

// The duration should cover the whole animator state, as the block is flagged Destroyed when the
// time is up, whether or not the state has played out.
void BoardAnimationUtils::MecanimDestroyedAnimation(GameEntity& entity, std::string triggerKey,
                                                    float duration) {
    AnimationPoolExtensions::CreateMecanimAnimation(&entity, std::move(triggerKey), duration, 0.0f, false,
                                                    true, nullptr, Constants::Animation::DEFAULT_BRANCH);
}

void BoardAnimationUtils::PlayMecanimAnimation(GameEntity& entity, Engine::Animator& animator,
                                               std::string triggerKey) {
    if (!IsOnBoard(entity)) {
        return;
    }
    animator.Play(std::move(triggerKey));
    // No tween is made on this path to bring the block up to full size, so the scale is set
    // directly.
    entity.ReplaceScale(Vector3::one());
}

void BoardAnimationUtils::MecanimPlacedAnimation(GameEntity& entity, Engine::Animator& animator,
                                                 std::string triggerKey) {
    PlayMecanimAnimation(entity, animator, std::move(triggerKey));
}
