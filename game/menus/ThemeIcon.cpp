/*
 * Resolves a theme id to a sprite through the theme data service and puts the next theme's sprite
 * on an image, each lookup ending early when something is missing.
 */
#include "game/menus/ThemeIcon.h"

#include "engine/Resources.h"
#include "engine/UI/Image.h"
#include "game/model/Contexts.h"
#include "game/model/Game/GameContext.h"
#include "game/model/Player/PlayerContext.h"
#include "game/rules/PlayerUtils.h"
#include "game/rules/Services/GameServices.h"
#include "game/rules/Services/ThemeDataService.h"

void ThemeIcon::ShowNextTheme(Engine::Image* image) {
    if (!image || !Contexts::sharedInstance().player().hasTheme()) {
        return;
    }
    // On a null icon the image keeps the sprite it already has, so a button never turns blank
    // here.
    if (std::shared_ptr<const Engine::Sprite> icon = IconOf(PlayerUtils::GetNextTheme())) {
        image->sprite(std::move(icon));
    }
}

std::shared_ptr<const Engine::Sprite> ThemeIcon::IconOf(const std::string& themeId) {
    auto themes = GameServices::Find<ThemeDataService>();
    if (!themes) {
        return nullptr;
    }
    std::shared_ptr<const ThemeData> data = themes->GetThemeDataWithId(themeId);
    if (!data || data->icon.empty()) {
        return nullptr;
    }
    return Engine::Resources::LoadSprite(data->icon);
}
