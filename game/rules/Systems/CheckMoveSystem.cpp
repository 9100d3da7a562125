/*
 * Polls two groups, pending commands and animations, to find the moment a move has settled. Each
 * frame with a session runs the board check, the tray check and the scorable check in turn; they
 * share the groups, and a latch remembers that commands were seen. Initialize must run before
 * Execute, since the group pointers are null until then.
 */
#include "game/rules/Systems/CheckMoveSystem.h"

#include <string>

#include "base/Text.h"
#include "base/TypeName.h"
#include "engine/Time.h"
#include "framework/core/Logging/Dbg.h"
#include "game/model/Animation/AnimationContext.h"
#include "game/model/Game/GameContext.h"
#include "game/rules/BoardUtils.h"

CheckMoveSystem::CheckMoveSystem(Contexts& contexts)
    : gameContext(&contexts.game()), animationContext(&contexts.animation()) {}

void CheckMoveSystem::Initialize() {
    // Check commands are left out because they would set the latch again, and each check would
    // then cause another.
    commandGroup = &gameContext
                        ->GetGroup(GameMatcher::AnyOf({GameMatcher::Execute(), GameMatcher::ExecuteTimer()})
                                       .NoneOf({GameMatcher::CheckBoardCommand()}))
                        .group();
    animationGroup = &animationContext->GetGroup(AnimationMatcher::Animation()).group();
}

void CheckMoveSystem::Execute() {
    GameEntity* session = gameContext->gameSessionEntity();
    if (session == nullptr) {
        // Keeps a burst seen in one session from causing a check in the next.
        canCheckBoard_ = false;
        return;
    }
    if (const auto& data = session->gameSession().data) {
        data->duration += Engine::Time::deltaTime();
    }
    CheckBoard();
    CheckTray();
    CheckScorable(*session);
}

void CheckMoveSystem::CheckBoard() {
    if (!canCheckBoard_) {
        if (commandGroup->count() > 0) {
            canCheckBoard_ = true;
        }
        return;
    }
    // If commands end in frame 5 and the last animation in frame 9, the check is issued in frame
    // 9.
    if (commandGroup->count() > 0 || animationGroup->count() > 0) {
        return;
    }
    canCheckBoard_ = false;
    BoardUtils::AddCheckBoardCommand(*gameContext);
}

void CheckMoveSystem::CheckTray() {
    GameEntity* tray = gameContext->pieceTrayEntity();
    // Unlike the board check, a refill does not wait for animations.
    if (tray == nullptr || commandGroup->count() > 0 || !tray->hasGrid()) {
        return;
    }
    const auto& slots = tray->grid().array;
    for (int x = 0; x < slots.width(); ++x) {
        for (int y = 0; y < slots.height(); ++y) {
            if (slots(x, y)) {
                return;
            }
        }
    }
    BoardUtils::AddCreatePiecesCommand(*gameContext);
}

void CheckMoveSystem::CheckScorable(GameEntity& session) {
    if (session.isScorable() || commandGroup->count() > 0 || animationGroup->count() > 0) {
        return;
    }
    session.isScorable(true);
    if (Dbg::isLoggable) {
        std::string line = "Running " + Base::ShortTypeName<CheckMoveSystem>() + " ";
        Base::AppendInt(line, Engine::Time::frameCount());
        line += " scorable true";
        Dbg::Log(line, "00BFFF");
    }
}
