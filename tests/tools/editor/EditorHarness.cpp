/*
 * Runs the level editor inside a test, with frames advanced by hand. The constructors reset the
 * singletons and set the log capture, resource folder and screen size before they create the
 * player; Start then builds the scene and steps until the editor and both its parts exist. After
 * that, tests drive it with Step and Chord.
 */
#include "tests/tools/editor/EditorHarness.h"

#include "base/Reset.h"
#include "engine/Resources.h"
#include "engine/Screen.h"
#include "game/data/GameData.h"
#include "game/model/Contexts.h"
#include "tools/editor/LevelEditor.h"

namespace EditorTestSupport {

namespace fs = std::filesystem;
using Corvane::Tessara::LevelEditor::LevelEditorScene;

// Works on a private copy of the game's resources, so what a test saves does not change the
// originals.
EditorHarness::EditorHarness() : ownResources_(std::in_place) {
    resources_ = ownResources_->Path() / "Resources";
    CopyGameResources(resources_);
    Base::ResetAllSingletons();
    capture_.emplace();
    Engine::Resources::SetFolder(resources_);
    Engine::Screen::SetSize(LevelEditorScene::kWidth, LevelEditorScene::kHeight);
    player_.emplace();
}

// Uses the caller's folder as it is: nothing is copied into it, and the destructor does not remove
// it.
EditorHarness::EditorHarness(fs::path resources) : resources_(std::move(resources)) {
    Base::ResetAllSingletons();
    capture_.emplace();
    Engine::Resources::SetFolder(resources_);
    Engine::Screen::SetSize(LevelEditorScene::kWidth, LevelEditorScene::kHeight);
    player_.emplace();
}

EditorHarness::~EditorHarness() {
    // The injector and player go before the singletons are reset, and the capture goes last so
    // that it still records the teardown.
    keys_.reset();
    player_.reset();
    Base::ResetAllSingletons();
    capture_.reset();
}

void EditorHarness::CopyGameResources(const fs::path& folder) {
    fs::create_directories(folder);
    // The sounds are not needed: the editor plays none.
    for (const char* part : {"Data", "SpriteLoaders", "Themes", "Settings"}) {
        fs::copy(GameData::ResourceFolder() / part, folder / part,
                 fs::copy_options::recursive | fs::copy_options::overwrite_existing);
    }
}

const LevelEditorScene::Objects& EditorHarness::Start() {
    scene_ = LevelEditorScene::Build();
    if (!StepUntil(
            [] {
                auto* shell = Corvane::Tessara::LevelEditor::LevelEditor::Instance();
                return shell && shell->levelEditor() && shell->pieceEditor();
            },
            5)) {
        // Records a failure without ending the test, so the caller still gets scene_ back.
        ADD_FAILURE() << "the level editor did not start";
    }
    return scene_;
}

void EditorHarness::Step(int frames) {
    for (int i = 0; i < frames; ++i) {
        player_->Step(kFrameSeconds);
    }
}

Engine::KeyInjector& EditorHarness::keys() {
    if (!keys_) {
        keys_ = std::make_unique<Engine::KeyInjector>();
    }
    return *keys_;
}

// Alt goes down before the key and up after it. The two queued frames need the two steps to be
// played.
void EditorHarness::Chord(Engine::KeyCode key) {
    keys()
        .Frame({{Engine::KeyPhase::Down, Engine::KeyCode::LeftAlt}, {Engine::KeyPhase::Down, key}})
        .Frame({{Engine::KeyPhase::Up, key}, {Engine::KeyPhase::Up, Engine::KeyCode::LeftAlt}});
    Step(2);
}

}  // namespace EditorTestSupport
