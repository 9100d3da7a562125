#pragma once

#include <string>
#include <vector>

#include "engine/GameObject.h"
#include "engine/Object.h"
#include "engine/UI/RichLabel.h"
#include "game/menus/MenuSystem/Menu.h"
#include "game/model/Player/PlayerListeners.h"

// A dialog of one text (the InfoText of the ui context's generic-dialog entity, read when it
// appears), closed by a tap anywhere on its background. The background follows the theme.
class GenericDialog final : public Corvane::MenuSystem::Menu, public IThemeListener {
public:
    // Scene data: the full-screen background carrying a button and an image, and the text.
    Engine::Ref<Engine::GameObject> background;
    Engine::Ref<Engine::RichLabel> text;

    void OnTheme(PlayerEntity& entity, const std::string& current,
                 const std::vector<std::string>& purchasedThemes) override;

    // This dialog closed (no sound, haptic or event).
    void OnBackground();

protected:
    void InitBeforeEnable() override;
    void OnBeforeAppear() override;

private:
    void TintBackground(const std::string* themeId);
};
