/*
 * Keeps a camera in step with the data model through two listener registrations. Init joins the
 * position list of the given entity and the theme list of a new player entity, and keeps a handle
 * to each list. After that OnPosition moves the transform and OnTheme repaints through
 * UpdateTheme. OnDestroy uses the handles to leave both lists again.
 */
#include "game/view/CameraController.h"

#include <exception>
#include <optional>
#include <vector>

#include "engine/Camera.h"
#include "engine/Debug.h"
#include "engine/GameObject.h"
#include "engine/Resources.h"
#include "game/model/Contexts.h"
#include "game/model/Game/GameContext.h"
#include "game/model/Player/PlayerContext.h"
#include "game/rules/Services/GameServices.h"
#include "game/rules/Services/ThemeDataService.h"
#include "game/rules/Util.h"

namespace {

constexpr const char* kThemeFolder = "Themes/";

// The background colour of the theme's data; none when the theme or its colour cannot be read.
std::optional<Engine::Color> ThemeBackground(const std::string& themeId) {
    auto asset = Engine::Resources::LoadData(std::string(kThemeFolder) + themeId);
    if (!asset) {
        Engine::Debug::LogError("CameraController: no theme \"" + themeId + "\"");
        return std::nullopt;
    }
    try {
        // A missing member makes at() throw and a member that is not a string makes get() throw;
        // both end in the catch below, so the caller simply gets no colour.
        return Util::HexToColor(asset->data().at("backgroundColor").get<std::string>());
    } catch (const std::exception& e) {
        Engine::Debug::LogError("CameraController: the background colour of \"" + themeId +
                                "\" cannot be read: " + e.what());
        return std::nullopt;
    }
}

}  // namespace

void CameraController::Init(GameEntity& entity) {
    entity.AddPositionListener(static_cast<IPositionListener*>(this));
    positionListeners_ = entity.positionListener().value;
    PlayerEntity* listener = Contexts::sharedInstance().player().CreateEntity();
    listener->AddThemeListener(static_cast<IThemeListener*>(this));
    themeListeners_ = listener->themeListener().value;
    // A theme that was set before the listener joined sends no event here, so the first paint is
    // asked for directly.
    UpdateTheme();
}

void CameraController::UpdateTheme() {
    PlayerContext& player = Contexts::sharedInstance().player();
    if (!player.hasTheme()) {
        return;
    }
    auto* camera = GetComponent<Engine::Camera>();
    if (!camera) {
        return;
    }
    // The theme data service's colours; before that service is up (or without it), the theme's
    // own resource.
    if (auto themes = GameServices::Find<ThemeDataService>()) {
        // When the service is there but has no theme data, the camera keeps its colour; the
        // resource is read only when the service itself is not found.
        if (std::shared_ptr<const ThemeData> data = themes->GetCurrentThemeData()) {
            camera->backgroundColor(data->backgroundColor);
        }
    } else if (auto colour = ThemeBackground(player.theme().current)) {
        camera->backgroundColor(*colour);
    }
}

void CameraController::OnPosition(GameEntity& /*entity*/, Vector3 value) {
    transform()->position(value);
}

void CameraController::OnTheme(PlayerEntity& /*entity*/, const std::string& /*current*/,
                               const std::vector<std::string>& /*purchasedThemes*/) {
    UpdateTheme();
}

void CameraController::OnDestroy() {
    // lock() gives nothing when the list is already gone or Init never ran, so each list is left
    // independently of the other.
    if (auto list = positionListeners_.lock()) {
        std::erase(*list, static_cast<IPositionListener*>(this));
    }
    if (auto list = themeListeners_.lock()) {
        std::erase(*list, static_cast<IThemeListener*>(this));
    }
}
