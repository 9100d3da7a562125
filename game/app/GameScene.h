#pragma once

namespace Engine {
class Camera;
}
class Main;
namespace Corvane::MenuSystem {
class MenuManager;
}

// The game's one scene, as the engine's editor would have laid it out: the main camera, the menu
// manager and Main, made on the current player. Main wakes at once (it fills the service
// settings); it starts, and with it the services, on the next frame.
class GameScene {
public:
    struct Objects {
        Engine::Camera* camera = nullptr;
        Corvane::MenuSystem::MenuManager* menuManager = nullptr;
        Main* main = nullptr;
    };

    // The main camera: object "Main Camera", tagged "MainCamera", at (0, 0, -10), orthographic size
    // 10.3. The menus with their manager (MenuScene): object "Menus", seen through that camera. Main:
    // object "Main", with the menu manager set.
    static Objects Build();
};
