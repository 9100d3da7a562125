/*
 * Builds the start scene in code and returns its camera, menu manager and main behaviour, each
 * made before the part that needs it.
 */
#include "game/app/GameScene.h"

#include "engine/Camera.h"
#include "engine/GameObject.h"
#include "engine/Scene.h"
#include "game/app/Main.h"
#include "game/menus/MenuScene.h"
#include "game/rules/Constants.h"

GameScene::Objects GameScene::Build() {
    Objects objects;
    Engine::GameObject* cameraObject = Engine::Scene::CreateObject("Main Camera");
    cameraObject->tag(Engine::Camera::kMainCameraTag);
    cameraObject->transform()->position(Engine::Vector3(0.0f, 0.0f, -10.0f));
    objects.camera = cameraObject->AddComponent<Engine::Camera>();
    objects.camera->orthographicSize(Constants::Game::BASE_CAMERA_ORTOGRAPHIC_SIZE);

    // Needs the finished camera, and yields the manager that Main receives below.
    objects.menuManager = Corvane::MenuSystem::MenuScene::Build(objects.camera).manager;

    Engine::GameObject* mainObject = Engine::Scene::CreateObject("Main");
    objects.main = mainObject->AddComponent<Main>();
    // Set after the component is added, so it is not there yet during AddComponent.
    objects.main->menuManager(objects.menuManager);
    return objects;
}
