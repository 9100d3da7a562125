#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/Debug.h"
#include "engine/Input/KeyCode.h"
#include "engine/Input/KeyInjector.h"
#include "engine/Player.h"
#include "tests/support/TestSupport.h"
#include "tools/editor/LevelEditorScene.h"

namespace EditorTestSupport {

// The level editor's scene on a fresh headless player, for tests: every process-wide singleton
// reset, a 1280 x 800 screen, the engine's log captured, and a copy of the game's resource tree
// in a temporary folder as the engine's resource folder (what the editor saves lands there and
// nowhere else). Destroying the harness destroys the scene and resets every singleton again.
class EditorHarness {
public:
    static constexpr float kFrameSeconds = 1.0f / 60.0f;

    // A harness over a resource tree of its own.
    EditorHarness();
    // A harness over an existing resource tree (kept when the harness goes).
    explicit EditorHarness(std::filesystem::path resources);
    ~EditorHarness();
    EditorHarness(const EditorHarness&) = delete;
    EditorHarness& operator=(const EditorHarness&) = delete;

    // A copy of the game's resource tree in the folder (made when needed).
    static void CopyGameResources(const std::filesystem::path& folder);

    // Builds the scene and steps until the shell has started (its grid editors exist).
    const Corvane::Tessara::LevelEditor::LevelEditorScene::Objects& Start();
    const Corvane::Tessara::LevelEditor::LevelEditorScene::Objects& scene() const { return scene_; }

    void Step(int frames = 1);
    template <class Done>
    [[nodiscard]] bool StepUntil(Done done, int maxFrames) {
        for (int i = 0; i < maxFrames; ++i) {
            if (done()) {
                return true;
            }
            Step();
        }
        return done();
    }

    // A chord: Alt held, the key pressed in the next frame, both released in the frame after.
    // Steps those frames.
    void Chord(Engine::KeyCode key);
    Engine::KeyInjector& keys();

    Engine::Player& player() { return *player_; }
    const std::filesystem::path& resources() const { return resources_; }
    Engine::CapturingLogSink& log() { return capture_->Sink(); }

private:
    std::optional<TestSupport::TempDir> ownResources_;
    std::filesystem::path resources_;
    std::optional<Engine::ScopedLogCapture> capture_;
    std::optional<Engine::Player> player_;
    std::unique_ptr<Engine::KeyInjector> keys_;
    Corvane::Tessara::LevelEditor::LevelEditorScene::Objects scene_;
};

// A fixture with a fresh harness per test.
class EditorTest : public ::testing::Test {
protected:
    EditorHarness editor;
};

}  // namespace EditorTestSupport
