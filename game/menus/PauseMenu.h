#pragma once

#include <array>
#include <memory>
#include <string>
#include <vector>

#include "engine/Object.h"
#include "engine/Sprite.h"
#include "engine/UI/Button.h"
#include "engine/UI/Image.h"
#include "game/menus/MenuListeners.h"
#include "game/menus/MenuSystem/Menu.h"
#include "game/model/Player/PlayerContext.h"
#include "game/model/Player/PlayerListeners.h"

namespace Corvane::MenuSystem {

// Two sprites of a switch: index 0 on, index 1 off.
using SwitchSprites = std::array<std::shared_ptr<const Engine::Sprite>, 2>;

// The popup over the in-game screen: resume, home, retry, the theme switch and the sound and
// haptic switches. Its background takes the theme's popup colour, a little more transparent, on
// every theme event.
class PauseMenu final : public Menu, public IThemeListener {
public:
    // Scene data.
    Engine::Ref<Engine::Image> backgroundImage;
    Engine::Ref<Engine::Image> themeIcon;
    Engine::Ref<Engine::Image> hapticIcon;
    Engine::Ref<Engine::Image> soundIcon;
    Engine::Ref<Engine::Button> resumeButton;
    Engine::Ref<Engine::Button> homeButton;
    Engine::Ref<Engine::Button> retryButton;
    Engine::Ref<Engine::Button> soundButton;
    Engine::Ref<Engine::Button> themeButton;
    Engine::Ref<Engine::Button> hapticButton;
    SwitchSprites hapticSprites;
    SwitchSprites soundSprites;

    PlayerContext* playerContext() const { return playerContext_; }

    void OnTheme(PlayerEntity& entity, const std::string& current,
                 const std::vector<std::string>& purchasedThemes) override;

protected:
    void InitBeforeEnable() override;
    void OnBeforeAppear() override;
    void OnDestroy() override;

private:
    void OnResume();
    void OnHome();
    void OnRetry();
    void OnThemeButton();
    void OnSound();
    void OnHaptic();
    void UpdateSwitchIcons();

    PlayerContext* playerContext_ = nullptr;
    Engine::UiEvent<>::Listener resume_;
    Engine::UiEvent<>::Listener home_;
    Engine::UiEvent<>::Listener retry_;
    Engine::UiEvent<>::Listener sound_;
    Engine::UiEvent<>::Listener theme_;
    Engine::UiEvent<>::Listener haptic_;
    MenuListeners listeners_;
};

// The icons of the two switches as the services hold them now (sprite 1 while off), with the glyph
// drawn over each icon.
void ShowSwitchIcons(Engine::Image* hapticIcon, const SwitchSprites& hapticSprites, Engine::Image* soundIcon,
                     const SwitchSprites& soundSprites);

}  // namespace Corvane::MenuSystem
