#pragma once

#include <optional>

#include "engine/Debug.h"
#include "engine/Player.h"
#include "tests/support/TestSupport.h"

namespace CoreTest {

// A player of the test's own, made after the singletons are reset, and the engine log captured
// for the test.
class PlayerFixture : public TestSupport::SingletonTest {
protected:
    void SetUp() override {
        SingletonTest::SetUp();
        capture.emplace();
        player.emplace();
    }
    void TearDown() override {
        player.reset();
        capture.reset();
        SingletonTest::TearDown();
    }
    void Frames(int n, float dt = 0.25f) {
        for (int i = 0; i < n; ++i) {
            player->Step(dt);
        }
    }

    std::optional<Engine::ScopedLogCapture> capture;
    std::optional<Engine::Player> player;
};

}  // namespace CoreTest
