#pragma once

#include <string>
#include <vector>

#include "engine/Object.h"
#include "engine/UI/Button.h"
#include "engine/UI/Image.h"
#include "engine/UI/RichLabel.h"
#include "game/menus/MenuSystem/Menu.h"
#include "game/model/Player/PlayerListeners.h"

namespace Corvane::MenuSystem {

// The game-over popup: the session's score, retry and back to the main menu. Each appearance
// counts one game played. Its background follows the theme's popup background colour.
class FailedPopup final : public Menu, public IThemeListener {
public:
    // Scene data.
    Engine::Ref<Engine::RichLabel> scoreText;
    Engine::Ref<Engine::Button> retryButton;
    Engine::Ref<Engine::Button> closeButton;
    Engine::Ref<Engine::Image> backgroundImage;

    void OnTheme(PlayerEntity& entity, const std::string& current,
                 const std::vector<std::string>& purchasedThemes) override;

    // The buttons' handlers.
    // Haptic; "retry"; sound "play"; this popup closed; the in-game screen presented (nothing when it
    // is still current); the game restarted.
    void OnRetry();
    // Haptic; sound "ui_tap"; "close"; the game left; this popup closed; the main menu presented.
    void OnClose();

protected:
    void InitBeforeEnable() override;
    void OnBeforeAppear() override;

private:
    void TintBackground(const std::string* themeId);
};

}  // namespace Corvane::MenuSystem
