/*
 * Decides after a move whether the game can continue. A due check command leads to a test of the
 * tray's pieces against the board, and the answer leads either to a save command or to the full
 * end-of-game sequence. Session data, services and the main object may each be absent, and the
 * sequence then skips just the steps that need them.
 */
#include "game/rules/Systems/CheckBoardSystem.h"

#include <string>

#include "base/Text.h"
#include "engine/Time.h"
#include "framework/core/Logging/Dbg.h"
#include "game/model/Game/GameContext.h"
#include "game/model/Player/PlayerContext.h"
#include "game/model/Records/GameSessionData.h"
#include "game/rules/Analytics/AnalyticsGameUtils.h"
#include "game/rules/BoardUtils.h"
#include "game/rules/Constants.h"
#include "game/rules/IMain.h"
#include "game/rules/Menus.h"
#include "game/rules/Services/AdPacing.h"
#include "game/rules/Services/GameServices.h"

namespace {

using Corvane::Framework::Services::Audio::IAudioService;
using Corvane::Framework::Services::HapticService::HapticService;
using Corvane::Framework::Services::HapticService::HapticType;

}  // namespace

CheckBoardSystem::CheckBoardSystem(Contexts& contexts)
    : Ecs::ReactiveSystem<GameEntity>(GetTrigger(contexts.game())),
      gameContext(&contexts.game()),
      playerContext(&contexts.player()),
      pieceGroup(gameContext->GetGroup(
          GameMatcher::AllOf({GameMatcher::Piece()}).NoneOf({GameMatcher::Destroyed()}))) {}

std::unique_ptr<Ecs::Collector> CheckBoardSystem::GetTrigger(GameContext& context) {
    // Both components are required, so a check whose timer is still running is not collected yet.
    return context.CreateCollector(
        GameMatcher::AllOf({GameMatcher::CheckBoardCommand(), GameMatcher::Execute()}));
}

bool CheckBoardSystem::Filter(GameEntity& /*entity*/) {
    return true;
}

bool CheckBoardSystem::CheckBoard() {
    if (pieceGroup.count() == 0) {
        return true;
    }
    for (GameEntity* piece : pieceGroup.GetEntities()) {
        // A piece without a grid counts as one that does not fit, so a tray holding only such
        // pieces ends the game.
        if (piece->hasGrid() && BoardUtils::CheckPieceForAvailableMove(piece->grid().array)) {
            return true;
        }
    }
    return false;
}

void CheckBoardSystem::Execute(const std::vector<GameEntity*>& entities) {
    for (GameEntity* command : entities) {
        const bool canContinue = CheckBoard();
        if (Dbg::isLoggable) {
            std::string line = "Running ";
            Base::AppendInt(line, Engine::Time::frameCount());
            line += " >>>";
            line += canContinue ? "True" : "False";
            Dbg::Log(line, "00BFFF");
        }
        if (canContinue) {
            BoardUtils::CreateSaveLevelCommand();
        } else {
            GameOver();
        }
        // Destroyed after either outcome, so one command gives one check.
        command->Destroy();
    }
}

void CheckBoardSystem::GameOver() {
    if (auto haptic = GameServices::Find<HapticService>()) {
        haptic->TriggerHaptic(HapticType::MediumImpact);
    }
    GameEntity* session = gameContext->gameSessionEntity();
    GameSessionData* data = session != nullptr ? session->gameSession().data.get() : nullptr;
    // The loss is recorded before the popup, the interstitial and the analytics call, so whatever
    // they trigger already finds the session ended.
    if (data != nullptr) {
        data->endType = "lose";
        data->isGameEnded = true;
    }
    if (IMain* main = IMain::Instance()) {
        main->Present(Menus::FailedPopup, false);
    }
    AdPacing::ShowInterstitialWithRules();
    // The counterpart of the save made when play continues: a lost board does not stay stored.
    BoardUtils::DeleteSavedLevel();
    if (auto audio = GameServices::Find<IAudioService>()) {
        // Without session data the ordinary game-over sound is chosen.
        const bool highscore = data != nullptr && data->isHighscore;
        // A missing clip is logged by the audio service; the game over goes on without it.
        (void)audio->PlayEffect(highscore ? Constants::Audio::GAME_OVER_HISCORE : Constants::Audio::GAME_OVER,
                                1.0f, 1.0f);
    }
    AnalyticsGameUtils::SendEndGameEvent();
}
