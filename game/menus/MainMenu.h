#pragma once

#include <memory>
#include <string>
#include <vector>

#include "engine/Object.h"
#include "engine/UI/Button.h"
#include "engine/UI/Image.h"
#include "engine/UI/RichLabel.h"
#include "game/menus/MenuListeners.h"
#include "game/menus/MenuSystem/Menu.h"
#include "game/model/Player/PlayerContext.h"
#include "game/model/Player/PlayerListeners.h"

namespace Corvane::MenuSystem {

// The main menu: play, settings and the theme switch, with the level's high score. The theme
// button shows the icon of the theme a press switches to.
class MainMenu final : public Menu, public IThemeListener, public ILevelScoresListener {
public:
    // Scene data.
    Engine::Ref<Engine::Button> playButton;
    Engine::Ref<Engine::Button> settingsButton;
    Engine::Ref<Engine::Button> themeButton;
    Engine::Ref<Engine::Image> themeIcon;
    Engine::Ref<Engine::RichLabel> hiscore;

    PlayerContext* playerContext() const { return playerContext_; }

    void OnTheme(PlayerEntity& entity, const std::string& current,
                 const std::vector<std::string>& purchasedThemes) override;
    void OnLevelScores(PlayerEntity& entity, const LevelScoreMap& values) override;

protected:
    void InitBeforeEnable() override;
    void OnBeforeAppear() override;
    void OnDestroy() override;

private:
    void OnPlay();
    void OnSettings();
    void OnThemeButton();
    void ShowHiScore();
    void UpdateThemeIcon();

    PlayerContext* playerContext_ = nullptr;
    Engine::UiEvent<>::Listener play_;
    Engine::UiEvent<>::Listener settings_;
    Engine::UiEvent<>::Listener theme_;
    MenuListeners listeners_;
};

}  // namespace Corvane::MenuSystem
