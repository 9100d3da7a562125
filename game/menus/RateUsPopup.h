#pragma once

#include <string>
#include <vector>

#include "engine/Object.h"
#include "engine/UI/Button.h"
#include "engine/UI/Image.h"
#include "game/menus/MenuSystem/Menu.h"
#include "game/model/Player/PlayerListeners.h"

namespace Corvane::MenuSystem {

// The rate-us prompt: approve opens the game's store page, decline and close only close it. Both
// outcomes send the same "rate_us_popup" event. Its background follows the theme.
class RateUsPopup final : public Menu, public IThemeListener {
public:
    // Scene data.
    Engine::Ref<Engine::Button> approveButton;
    Engine::Ref<Engine::Button> declineButton;
    Engine::Ref<Engine::Button> closeButton;
    Engine::Ref<Engine::Image> backgroundImage;

    // The store page link of the settings; empty when none is set.
    static std::string StoreLink();

    void OnTheme(PlayerEntity& entity, const std::string& current,
                 const std::vector<std::string>& purchasedThemes) override;

    // Haptic; "rate_us_popup"; sound "play"; the store page opened; this popup closed.
    void OnApprove();
    // Haptic; sound "ui_tap"; "rate_us_popup"; this popup closed.
    void OnClose();

protected:
    void InitBeforeEnable() override;
    void OnBeforeAppear() override;

private:
    void TintBackground(const std::string* themeId);
};

}  // namespace Corvane::MenuSystem
