#pragma once

#include <cstdint>

#include "engine/Object.h"
#include "engine/Rendering/Animator.h"
#include "engine/UI/Button.h"
#include "engine/UI/Image.h"
#include "engine/UI/RichLabel.h"
#include "game/menus/MenuListeners.h"
#include "game/menus/MenuSystem/Menu.h"
#include "game/model/Game/GameContext.h"
#include "game/model/Game/GameListeners.h"
#include "game/model/Player/PlayerContext.h"
#include "game/model/Player/PlayerListeners.h"

namespace Corvane::MenuSystem {

// The screen over the board: the score, the high score, the pause button and the colour-removal
// booster, whose button the "turn_completed" event refreshes after every drop, colour removal and
// level load.
class InGameMenu final : public Menu, public IGameScoreListener, public ILevelScoresListener {
public:
    static constexpr const char* TurnCompletedEvent = "turn_completed";

    // Scene data.
    Engine::Ref<Engine::Button> pause;
    Engine::Ref<Engine::Button> rewardedButton;
    Engine::Ref<Engine::RichLabel> score;
    Engine::Ref<Engine::RichLabel> hiscore;
    Engine::Ref<Engine::Image> rewardedIcon;
    Engine::Ref<Engine::Animator> rewardedIconAnimator;

    GameContext* gameContext() const { return gameContext_; }
    PlayerContext* playerContext() const { return playerContext_; }

    void OnScore(GameEntity& entity, std::int64_t value) override;
    void OnLevelScores(PlayerEntity& entity, const LevelScoreMap& values) override;

    // The booster's icon colour (the colour it would remove), its animation (from a board fill
    // ratio of 0.5 on) and whether its button is offered. Nothing while no game session exists.
    void UpdateBooster();

protected:
    void InitBeforeEnable() override;
    void OnBeforeAppear() override;
    void Start() override;
    void OnDestroy() override;

private:
    void OnPause();
    void OnRewarded();
    void ShowScore(std::int64_t value);
    void ShowHiScore();
    // Whether the session has a move since the booster's last use, no tutorial runs and a live
    // block lies on the board.
    bool CanOfferBooster() const;

    GameContext* gameContext_ = nullptr;
    PlayerContext* playerContext_ = nullptr;
    Engine::UiEvent<>::Listener pause_;
    Engine::UiEvent<>::Listener rewarded_;
    MenuListeners listeners_;
};

}  // namespace Corvane::MenuSystem
