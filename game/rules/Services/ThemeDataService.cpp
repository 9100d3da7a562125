/*
 * Loads themes from JSON resources on demand and hands out shared, read-only copies. A request by
 * id goes through LoadThemeData, which answers from the cache or reads, parses and stores the
 * resource, and an id that does not load is replaced by the default theme's. The parsing helpers
 * throw on a missing or mistyped member, and LoadThemeData turns that into a logged error and
 * false.
 */
#include "game/rules/Services/ThemeDataService.h"

#include <exception>
#include <stdexcept>

#include "engine/Resources.h"
#include "game/model/Contexts.h"
#include "game/model/Player/PlayerContext.h"
#include "game/rules/Constants.h"
#include "game/rules/Services/GameServices.h"
#include "game/rules/Util.h"

namespace {

// Returns a reference into the given JSON, valid only as long as that object lives.
const nlohmann::ordered_json& Member(const nlohmann::ordered_json& json, const char* name) {
    const auto it = json.find(name);
    if (it == json.end()) {
        throw std::invalid_argument(std::string("the theme has no ") + name);
    }
    return *it;
}

std::string Text(const nlohmann::ordered_json& json, const char* name) {
    const nlohmann::ordered_json& value = Member(json, name);
    if (!value.is_string()) {
        throw std::invalid_argument(std::string("the theme's ") + name + " is not a text");
    }
    return value.get<std::string>();
}

Engine::Color Colour(const nlohmann::ordered_json& json, const char* name) {
    return Util::HexToColor(Text(json, name));
}

}  // namespace

void ThemeDataService::Awake() {
    // Views that still hold a theme keep it, since the cache shares ownership with them; later
    // requests read the resources again.
    themes.clear();
}

ThemeData ThemeDataService::Parse(const nlohmann::ordered_json& json) {
    if (!json.is_object()) {
        throw std::invalid_argument("a theme is a JSON object");
    }
    ThemeData data;
    data.icon = Text(json, "icon");
    data.backgroundColor = Colour(json, "backgroundColor");
    data.popupBackgroundColor = Colour(json, "popupBackgroundColor");
    data.tileColor = Colour(json, "tileColor");
    const nlohmann::ordered_json& pieceColors = Member(json, "pieceColors");
    if (!pieceColors.is_array()) {
        throw std::invalid_argument("the theme's pieceColors is not a list");
    }
    for (const nlohmann::ordered_json& entry : pieceColors) {
        // Tested before the members are looked up, so the error names the bad entry rather than a
        // missing colour.
        if (!entry.is_object()) {
            throw std::invalid_argument("an entry of the theme's pieceColors is not an object");
        }
        data.pieceColors.push_back(ColorData{Colour(entry, "color"), Text(entry, "colorText")});
    }
    return data;
}

bool ThemeDataService::LoadThemeData(const std::string& id) {
    if (themes.contains(id)) {
        return true;
    }
    const std::string path = ResourceFolder + id;
    // The id becomes part of a resource path, so the joined path is checked before anything is
    // loaded.
    if (!Engine::Resources::IsSafePath(path)) {
        return false;
    }
    const std::shared_ptr<const Engine::DataAsset> asset = Engine::Resources::LoadData(path);
    if (!asset) {
        return false;
    }
    try {
        // Parse finishes before the entry is added, so a theme that fails leaves nothing in the
        // cache and the next request tries again.
        themes.emplace(id, std::make_shared<const ThemeData>(Parse(asset->data())));
    } catch (const std::exception& e) {
        logger().Error("The theme {0} cannot be read: {1}", id, std::string(e.what()));
        return false;
    }
    return true;
}

std::shared_ptr<const ThemeData> ThemeDataService::GetThemeDataWithId(const std::string& themeId) {
    // The two branches differ in kind, so the result is a temporary string, which the reference
    // keeps alive to the end of the method.
    const std::string& id = LoadThemeData(themeId) ? themeId : std::string(Constants::Theme::DEFAULT_THEME);
    if (id != themeId && !LoadThemeData(id)) {
        logger().Error("The light theme cannot be loaded");
        return nullptr;
    }
    return themes.at(id);
}

std::shared_ptr<const ThemeData> ThemeDataService::GetCurrentThemeData() {
    // The profile is asked on every call, so a changed theme shows from the next call on without
    // clearing the cache.
    PlayerContext& player = Contexts::sharedInstance().player();
    return GetThemeDataWithId(player.hasTheme() ? player.theme().current
                                                : std::string(Constants::Theme::DEFAULT_THEME));
}

// Defined here, where the full class is visible; GameServices.h only forward-declares it.
std::shared_ptr<ThemeDataService> GameServices::ThemeData() {
    return Get<ThemeDataService>();
}
