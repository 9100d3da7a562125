#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "engine/Camera.h"
#include "engine/GameObject.h"
#include "engine/Resources.h"
#include "engine/Scene.h"
#include "engine/Screen.h"
#include "engine/UI/EventSystem.h"
#include "tests/engine/EngineTestSupport.h"
#include "tests/support/TestSupport.h"
#include "tools/editor/Grid/Element.h"

namespace EditorTest {

// A player of the test's own on a landscape screen of 1920 x 1080 with a main camera, an event
// system (the over-UI test of the touch input) and a resource folder holding the sprite table
// "Editor" with the sprites red, blue, green and stone.
class GridFixture : public EngineTest::PlayerTest {
protected:
    void SetUp() override {
        EngineTest::PlayerTest::SetUp();
        Engine::Resources::SetFolder(resources.Path());
        const auto file = resources.Path() / "SpriteLoaders/Editor.json";
        std::filesystem::create_directories(file.parent_path());
        std::ofstream(file) << R"({"id": "Editor", "path": "SpriteLoaders/Editor", "stringSprite": {
            "keys": ["red", "blue", "green", "stone"],
            "values": [{"shape": "Solid", "width": 100, "height": 100},
                       {"shape": "Solid", "width": 100, "height": 100},
                       {"shape": "Solid", "width": 100, "height": 100},
                       {"shape": "RoundedSquare", "size": 100, "cornerRadius": 10}]}})";
        Engine::Screen::SetSize(1920, 1080);
        Engine::GameObject* cameraObject = Engine::Scene::CreateObject("Main Camera");
        cameraObject->tag(Engine::Camera::kMainCameraTag);
        camera = cameraObject->AddComponent<Engine::Camera>();
        Engine::Scene::Create<Engine::EventSystem>("EventSystem");
    }

    // Blocks, then tiles, then one more block: the palette groups by first appearance.
    static std::vector<Corvane::Tessara::LevelEditor::Grid::Element> Palette() {
        return {{"Blocks", "red", "Editor@red"},
                {"Blocks", "blue", "Editor@blue"},
                {"Tiles", "stone", "Editor@stone"},
                {"Blocks", "green", "Editor@green"}};
    }

    TestSupport::TempDir resources;
    Engine::Camera* camera = nullptr;
};

}  // namespace EditorTest
