/*
 * Turns a touch-down into a picked-up piece. Execute raycasts at the touch point, tests the front
 * hit and marks it Selected; that flag is the state the drag and up systems look up, so only one
 * piece is held at a time. An input that passes the filter is destroyed whether or not a piece was
 * taken.
 */
#include "game/rules/Systems/GameInputDownSystem.h"

#include <string>

#include "base/Text.h"
#include "engine/Time.h"
#include "framework/core/Logging/Dbg.h"
#include "game/model/Game/GameContext.h"
#include "game/model/Input/InputContext.h"
#include "game/rules/Constants.h"
#include "game/rules/InputUtils.h"
#include "game/rules/Systems/Animation/AnimationPoolExtensions.h"

GameInputDownSystem::GameInputDownSystem(Contexts& contexts)
    : Ecs::ReactiveSystem<InputEntity>(GetTrigger(contexts.input())), gameContext(&contexts.game()) {}

std::unique_ptr<Ecs::Collector> GameInputDownSystem::GetTrigger(InputContext& context) {
    return context.CreateCollector(InputMatcher::InputDown());
}

bool GameInputDownSystem::Filter(InputEntity& entity) {
    return entity.hasInputDown() && gameContext->isBoard();
}

void GameInputDownSystem::Execute(const std::vector<InputEntity*>& entities) {
    const float pieceScale = Constants::Game::PIECE_SCALE;
    const float blockScale = Constants::Game::SELECTED_PIECE_BLOCK_SCALE;
    for (InputEntity* input : entities) {
        const std::vector<GameEntity*> hits = InputUtils::GetRaycastEntities(input->inputDown().value);
        // Only the front hit counts, so a draggable piece behind another entity stays put.
        // Selection is read anew for each input: of two touches in one batch, the second finds the
        // first one's piece selected and takes nothing.
        if (!hits.empty() && hits.front()->canDrag() && !gameContext->isSelected()) {
            if (Dbg::isLoggable) {
                std::string line = "Running ";
                Base::AppendInt(line, Engine::Time::frameCount());
                Dbg::Log(line, "00BFFF");
            }
            GameEntity* piece = hits.front();
            piece->isSelected(true);
            if (piece->hasAnimatingEntity()) {
                // Cancels whatever moves or scales it now (a fly-back to its slot).
                piece->RemoveAnimatingEntity();
                // The cancelled animation can leave the scale part-way, so growth restarts from
                // the tray scale.
                piece->ReplaceScale(Vector3(pieceScale, pieceScale, pieceScale));
            }
            // Read after the reset above; a piece without a Scale also grows from the tray scale.
            const Vector3 from =
                piece->hasScale() ? piece->scale().value : Vector3(pieceScale, pieceScale, pieceScale);
            AnimationPoolExtensions::CreateScaleAnimation(
                piece, from, Vector3(1.0f, 1.0f, 1.0f), Constants::Animation::HOLD_ANIMATION_DURATION, 0.0f,
                false, false, nullptr, Easing::Functions::BackEaseOut, Constants::Animation::DEFAULT_BRANCH);
            if (piece->hasGrid()) {
                const auto& grid = piece->grid().array;
                for (int x = 0; x < grid.width(); ++x) {
                    for (int y = 0; y < grid.height(); ++y) {
                        // Cells of the bounding grid that the shape does not cover are null.
                        if (GameEntity* block = grid(x, y).Get()) {
                            block->ReplaceScale(Vector3(blockScale, blockScale, blockScale));
                        }
                    }
                }
            }
        }
        input->Destroy();
    }
}
