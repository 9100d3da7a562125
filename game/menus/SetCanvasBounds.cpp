/*
 * Links the canvas to the screen's shape in two separate ways. At the start it computes the camera
 * entity's orthographic settings, at once or when that entity appears; on updates it moves the
 * panel's anchors when the safe area has changed.
 */
#include "game/menus/SetCanvasBounds.h"

#include "engine/Camera.h"
#include "engine/Debug.h"
#include "engine/GameObject.h"
#include "engine/Screen.h"
#include "engine/UI/CanvasScaler.h"
#include "game/model/Contexts.h"
#include "game/model/Game/GameContext.h"

void SetCanvasBounds::Start() {
    GameContext& game = Contexts::sharedInstance().game();
    if (GameEntity* camera = game.cameraEntity()) {
        UpdateCamera(*camera);
        return;
    }
    // Kept for the behaviour's lifetime; once it has gone the handler does nothing.
    Engine::Ref<SetCanvasBounds> self(this);
    game.GetGroup(GameMatcher::Camera())
        .group()
        .OnEntityAdded.Add([self](Ecs::Group&, Ecs::Entity& entity, int, Ecs::IComponent*) {
            if (SetCanvasBounds* bounds = self.Get()) {
                bounds->UpdateCamera(static_cast<GameEntity&>(entity));
            }
        });
}

void SetCanvasBounds::UpdateCamera(GameEntity& entity) {
    // Existing settings win, so repeated calls for one entity change nothing.
    if (entity.hasOrthographic()) {
        return;
    }
    const Engine::Camera* camera = Engine::Camera::main();
    const Engine::CanvasScaler* scaler = GetComponent<Engine::CanvasScaler>();
    if (!camera || !scaler) {
        Engine::Debug::LogError("SetCanvasBounds needs a main camera and a canvas scaler on " + name() +
                                ": the camera entity gets no orthographic settings");
        return;
    }
    const Engine::Vector2 reference = scaler->referenceResolution();
    const float screenAspect =
        static_cast<float>(Engine::Screen::width()) / static_cast<float>(Engine::Screen::height());
    // Above 1 on screens narrower than the reference. With a reference of 1080 x 1920 and a screen
    // of 1080 x 2400 it is 0.5625 / 0.45 = 1.25.
    const float multiplier = (reference.x / reference.y) / screenAspect;
    entity.AddOrthographic(camera->orthographicSize(), 1.0f, multiplier);
}

void SetCanvasBounds::Update() {
    const Engine::Rect area = Engine::Screen::safeArea();
    // The stored area starts as all zeros, so the first real one differs and is applied.
    if (area == lastSafeArea_) {
        return;
    }
    if (Engine::RectTransform* target = panel.Get()) {
        const float width = static_cast<float>(Engine::Screen::width());
        const float height = static_cast<float>(Engine::Screen::height());
        // Anchors are fractions of the parent: on a screen 2400 high, an area from y 120 with
        // height 2160 gives 0.05 and 0.95.
        target->anchorMin({area.x / width, area.y / height});
        target->anchorMax({(area.x + area.width) / width, (area.y + area.height) / height});
    }
    lastSafeArea_ = area;
}
