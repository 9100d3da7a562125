/*
 * Keeps the in-game labels and the booster button in step with the model. Score and high score
 * arrive through listener events and are also read afresh when the screen appears, while the
 * booster is worked out anew on each turn event. InitBeforeEnable has to run first, because it
 * sets the context pointers that the later methods rely on. The button handlers give feedback and
 * leave the real work to the menu they open.
 */
#include "game/menus/InGameMenu.h"

#include <string>

#include "base/Text.h"
#include "engine/Debug.h"
#include "engine/GameObject.h"
#include "framework/core/EventSystem/EventDispatcher.h"
#include "game/menus/MenuFeedback.h"
#include "game/menus/MenuSystem/MenuManager.h"
#include "game/menus/PauseMenu.h"
#include "game/model/Contexts.h"
#include "game/rules/Analytics/AnalyticsGameUtils.h"
#include "game/rules/BoardUtils.h"
#include "game/rules/Constants.h"
#include "game/rules/Menus.h"
#include "game/rules/PlayerUtils.h"
#include "game/rules/Services/GameServices.h"
#include "game/rules/Services/ThemeDataService.h"

namespace Corvane::MenuSystem {

namespace {

using Corvane::Framework::Core::EventSystem::EventDispatcher;
using Corvane::Framework::Core::EventSystem::EventPayload;

std::string IntegerText(std::int64_t value) {
    std::string text;
    Base::AppendInt(text, value);
    return text;
}

}  // namespace

void InGameMenu::InitBeforeEnable() {
    Contexts& contexts = Contexts::sharedInstance();
    gameContext_ = &contexts.game();
    playerContext_ = &contexts.player();
    // This entity is created just to carry the registration; the score itself lives on the session
    // entity.
    GameEntity* scoreListener = gameContext_->CreateEntity();
    scoreListener->AddGameScoreListener(static_cast<IGameScoreListener*>(this));
    // The cast makes the pointer's type match the list's element type, which Keep needs to deduce
    // its one template parameter from both arguments.
    listeners_.Keep(scoreListener->gameScoreListener().value, static_cast<IGameScoreListener*>(this));
    PlayerEntity* levelListener = playerContext_->CreateEntity();
    levelListener->AddLevelScoresListener(static_cast<ILevelScoresListener*>(this));
    listeners_.Keep(levelListener->levelScoresListener().value, static_cast<ILevelScoresListener*>(this));
    // The dispatcher hands an exception on to whoever dispatched: the update keeps its own.
    const Engine::Ref<InGameMenu> self(this);
    (void)EventDispatcher::AddEventListener(
        TurnCompletedEvent,
        [self](const std::string& /*type*/, EventPayload& /*payload*/) {
            // OnDestroy does not take this listener back, so this check is what keeps a later
            // event from reaching a destroyed menu.
            if (InGameMenu* menu = self.Get()) {
                try {
                    menu->UpdateBooster();
                } catch (const std::exception& e) {
                    Engine::Debug::LogError(std::string("The booster update failed: ") + e.what());
                }
            }
        },
        false);
}

void InGameMenu::Start() {
    pause_ = [this] { OnPause(); };
    rewarded_ = [this] { OnRewarded(); };
    if (Engine::Button* b = pause.Get()) {
        b->onClick().AddListener(pause_);
    }
    if (Engine::Button* b = rewardedButton.Get()) {
        b->onClick().AddListener(rewarded_);
    }
}

void InGameMenu::OnBeforeAppear() {
    // Without a session or a score the label keeps its last text.
    if (gameContext_ && gameContext_->hasGameSession()) {
        GameEntity* session = gameContext_->gameSessionEntity();
        if (session->hasScore()) {
            ShowScore(session->score().value);
        }
    }
    ShowHiScore();
}

void InGameMenu::OnScore(GameEntity& /*entity*/, std::int64_t value) {
    ShowScore(value);
}

// The passed scores are not used: ShowHiScore asks PlayerUtils again, so an event and an
// appearance show the same number.
void InGameMenu::OnLevelScores(PlayerEntity& /*entity*/, const LevelScoreMap& /*values*/) {
    ShowHiScore();
}

void InGameMenu::ShowScore(std::int64_t value) {
    if (Engine::RichLabel* label = score.Get()) {
        label->text(IntegerText(value));
    }
}

void InGameMenu::ShowHiScore() {
    if (Engine::RichLabel* label = hiscore.Get()) {
        label->text(IntegerText(PlayerUtils::GetHiScore()));
    }
}

void InGameMenu::UpdateBooster() {
    // Between games there is no session, and no booster to refresh.
    if (!gameContext_ || !gameContext_->hasGameSession() || !gameContext_->gameSession().data) {
        return;
    }
    // The icon keeps its previous colour if the theme service, the theme or a fitting colour index
    // is missing.
    if (Engine::Image* icon = rewardedIcon.Get()) {
        if (auto themes = GameServices::Find<ThemeDataService>()) {
            if (std::shared_ptr<const ThemeData> theme = themes->GetCurrentThemeData()) {
                const int index = BoardUtils::GetMaxBlockColorIndex();
                // The sign is tested before the cast, since -1 would turn into a huge unsigned
                // number. With 5 piece colours, indexes 0 to 4 pass and 5 is ignored.
                if (index >= 0 && static_cast<std::size_t>(index) < theme->pieceColors.size()) {
                    icon->color(theme->pieceColors[static_cast<std::size_t>(index)].color);
                }
            }
        }
    }
    if (Engine::Animator* animator = rewardedIconAnimator.Get()) {
        // A ratio of 0.49 leaves the animation off and 0.5 turns it on. It is switched off again
        // when the board empties below half.
        animator->enabled(BoardUtils::GetBoardFillRatio() >= 0.5f);
    }
    if (Engine::Button* button = rewardedButton.Get()) {
        button->gameObject()->SetActive(CanOfferBooster());
    }
}

// Checks the cheap conditions first and scans the blocks last, stopping at the first one that
// qualifies. Call it only behind UpdateBooster's guard: the session data is dereferenced here
// without a test.
bool InGameMenu::CanOfferBooster() const {
    const GameSessionData& session = *gameContext_->gameSession().data;
    // With the last use recorded at move 7 and the count still 7, the booster is refused; once the
    // count reaches 8, this check passes.
    if (session.lastRVMoveCount == session.movesCount) {
        return false;
    }
    if (gameContext_->isTutorialEnabled()) {
        return false;
    }
    const GameEntity* board = gameContext_->boardEntity();
    if (!board) {
        return false;
    }
    for (const GameEntity* block :
         gameContext_->GetEntities(GameMatcher::AllOf({GameMatcher::Block(), GameMatcher::ParentGrid()})
                                       .NoneOf({GameMatcher::RemovedFromGrid(), GameMatcher::Destroyed()}))) {
        // Blocks that belong to another parent are skipped. A block with no health component
        // counts as live, while one whose health is 0 does not.
        if (block->parentGrid().value.Get() == board && (!block->hasHealth() || block->health().value > 0)) {
            return true;
        }
    }
    return false;
}

void InGameMenu::OnPause() {
    MenuFeedback::Sound(Constants::Audio::UI_TAP);
    MenuFeedback::UiEvent("pause", *this);
    MenuFeedback::Haptic();
    if (MenuManager* manager = menuManager()) {
        manager->Present<PauseMenu>(false);
    }
}

// The press only reports the click and opens the popup; no block is removed here.
void InGameMenu::OnRewarded() {
    MenuFeedback::Sound(Constants::Audio::UI_TAP);
    MenuFeedback::UiEvent("clear_color_rewarded", *this);
    AnalyticsGameUtils::SendRewardedEvent("destroy_block", "click");
    MenuFeedback::Haptic();
    if (MenuManager* manager = menuManager()) {
        manager->Present(Menus::ClearColorRewardedPopup, false);
    }
}

void InGameMenu::OnDestroy() {
    if (Engine::Button* b = pause.Get()) {
        b->onClick().RemoveListener(pause_);
    }
    // The registrations hold plain pointers to this menu, so they have to go before the object
    // does.
    listeners_.RemoveAll();
}

}  // namespace Corvane::MenuSystem
