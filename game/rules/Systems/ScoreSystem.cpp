/*
 * Adds the value of each score command to the session's Score and raises the stored best with it.
 * Commands are applied one after another, each to the sum left by the one before, and the
 * session's record then takes over the entity's score. The record's isHighscore flag keeps the cue
 * to one per record.
 */
#include "game/rules/Systems/ScoreSystem.h"

#include "game/model/Game/GameContext.h"
#include "game/model/Player/PlayerContext.h"
#include "game/model/Records/GameSessionData.h"
#include "game/rules/Constants.h"
#include "game/rules/PlayerUtils.h"
#include "game/rules/Services/GameServices.h"

namespace {

using Corvane::Framework::Services::Audio::IAudioService;
using Corvane::Framework::Services::HapticService::HapticService;
using Corvane::Framework::Services::HapticService::HapticType;

}  // namespace

ScoreSystem::ScoreSystem(Contexts& contexts)
    : Ecs::ReactiveSystem<GameEntity>(GetTrigger(contexts.game())),
      gameContext(&contexts.game()),
      playerContext(&contexts.player()) {}

std::unique_ptr<Ecs::Collector> ScoreSystem::GetTrigger(GameContext& context) {
    return context.CreateCollector(GameMatcher::ChangeScoreCommand());
}

bool ScoreSystem::Filter(GameEntity& entity) {
    return entity.hasChangeScoreCommand();
}

void ScoreSystem::Execute(const std::vector<GameEntity*>& entities) {
    GameEntity* session = gameContext->gameSessionEntity();
    for (GameEntity* command : entities) {
        if (session != nullptr && command->hasChangeScoreCommand()) {
            const std::shared_ptr<GameSessionData>& data = session->gameSession().data;
            // A session that is not Scorable drops the change, but the record is still brought in
            // line with an existing Score below.
            if (session->isScorable()) {
                const std::int64_t score =
                    (session->hasScore() ? session->score().value : 0) + command->changeScoreCommand().value;
                session->ReplaceScore(score);
                const std::int64_t hi = PlayerUtils::GetHiScore();
                // The comparison is strict: with a best of 100, reaching 100 changes nothing,
                // while 105 is stored as the new best.
                if (hi < score) {
                    SetLevelHiScore(score);
                    if (data != nullptr && !data->isHighscore) {
                        // Set even when no cue plays. In a first game 10 points make the best 10;
                        // without the flag, the next points would beat that best and sound the
                        // cue.
                        data->isHighscore = true;
                        // No cue in a first game: there was no earlier best to beat.
                        if (hi >= 1) {
                            if (auto haptic = GameServices::Find<HapticService>()) {
                                haptic->TriggerHaptic(HapticType::Failure);
                            }
                            if (auto audio = GameServices::Find<IAudioService>()) {
                                // A missing clip is logged by the audio service.
                                (void)audio->PlayEffect(Constants::Audio::HISCORE, 1.0f, 1.0f);
                            }
                        }
                    }
                }
            }
            if (data != nullptr && session->hasScore()) {
                data->score = session->score().value;
            }
        }
        command->Destroy();
    }
}

void ScoreSystem::SetLevelHiScore(std::int64_t score) {
    // Starts from a copy of the stored map so that the scores of other levels survive the
    // replacement; a player without LevelScores starts from an empty map.
    LevelScoreMap values =
        playerContext->hasLevelScores() ? playerContext->levelScores().values : LevelScoreMap{};
    values[Constants::Game::DEFAULT_LEVEL] = score;
    playerContext->ReplaceLevelScores(values);
}
