/*
 * Turns waiting commands into due ones. It walks the entities that carry a timer, subtracts the
 * frame time, and swaps the timer for the Execute flag when it runs out.
 */
#include "game/rules/Systems/CommandExecuteSystem.h"

#include <string>

#include "base/Text.h"
#include "base/TypeName.h"
#include "engine/Time.h"
#include "framework/core/Logging/Dbg.h"
#include "game/model/Game/GameContext.h"

CommandExecuteSystem::CommandExecuteSystem(Contexts& contexts)
    : gameContext(&contexts.game()), timers_(&gameContext->GetGroup(GameMatcher::ExecuteTimer()).group()) {}

void CommandExecuteSystem::Initialize() {}

void CommandExecuteSystem::Execute() {
    // A snapshot: flagging a command changes the group being walked.
    const Ecs::EntityList entities = timers_->GetEntities();
    const float dt = Engine::Time::deltaTime();
    for (Ecs::Entity* item : entities) {
        auto* entity = static_cast<GameEntity*>(item);
        if (!entity->hasExecuteTimer()) {
            continue;
        }
        float& value = entity->executeTimer().value;
        // With a timer of 0.05 and frames of 0.02 the command is flagged in the third pass; a
        // timer of 0 is not reduced and is flagged at once.
        if (value > 0.0f) {
            value -= dt;
        }
        if (value <= 0.0f) {
            // Flagged before the timer goes, so the command never drops out of CheckMoveSystem's
            // group of pending commands in between.
            entity->isExecute(true);
            entity->RemoveExecuteTimer();
            if (Dbg::isLoggable) {
                std::string line = "Running ";
                Base::AppendInt(line, Engine::Time::frameCount());
                line += ' ';
                for (const int index : entity->GetComponentIndices()) {
                    line += Base::ShortTypeNameOf(
                        *entity->contextInfo().componentTypes[static_cast<std::size_t>(index)]->type);
                    line += ' ';
                }
                Dbg::Log(line, "00BFFF");
            }
        }
    }
}
