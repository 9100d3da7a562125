#pragma once

namespace Engine {
class Camera;
class GameObject;
}  // namespace Engine

namespace Corvane::MenuSystem {

class MenuManager;

// The menus of the game's scene as they are authored: the root object "Menus" (a canvas seen
// through the main camera, scaled from a 1080 x 1920 reference) holding the launch, main and
// in-game screens, the pause, settings and credits popups and then the popups of
// BuildPopupLayouts, each menu with its buttons, labels, images and transition elements; the one
// MenuManager on the root, added once every menu is in place (it initialises them at once, while
// every element is active at its resting position); then every menu deactivated. The UI's event
// system comes with it (object "EventSystem"). The manager calls each menu's InitBeforeEnable on
// the next frame. The tutorial overlay (TutorialOverlay) follows as a root object of its own.
class MenuScene {
public:
    struct Objects {
        Engine::GameObject* root = nullptr;
        MenuManager* manager = nullptr;
    };

    // Builds the menus on the current player; the canvas is seen through camera (the main camera
    // when null; an overlay of the screen when there is none).
    static Objects Build(Engine::Camera* camera = nullptr);
};

}  // namespace Corvane::MenuSystem
