#pragma once

#include <gtest/gtest.h>

#include <fstream>
#include <optional>
#include <string>

#include "engine/Debug.h"
#include "engine/Player.h"
#include "engine/Resources.h"
#include "tests/support/TestSupport.h"

namespace ViewTest {

// A player of the test's own at 60 frames a second, the engine's log captured, and a resource
// folder of the test's own.
class ViewFixture : public TestSupport::SingletonTest {
protected:
    void SetUp() override {
        TestSupport::SingletonTest::SetUp();
        log_.emplace();
        Engine::Resources::SetFolder(resources.Path());
    }
    void TearDown() override {
        log_.reset();
        TestSupport::SingletonTest::TearDown();
    }

    Engine::CapturingLogSink& Log() { return log_->Sink(); }
    void Frames(int n, float dt = 1.0f / 60.0f) {
        for (int i = 0; i < n; ++i) {
            player.Step(dt);
        }
    }
    // Writes a resource file (path below the resource folder, with its extension).
    void WriteResource(const std::string& path, const std::string& text) {
        const auto file = resources.Path() / path;
        std::filesystem::create_directories(file.parent_path());
        std::ofstream(file) << text;
    }

    TestSupport::TempDir resources;
    Engine::Player player;

private:
    std::optional<Engine::ScopedLogCapture> log_;
};

}  // namespace ViewTest
