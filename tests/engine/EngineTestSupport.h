/*
 * Gives engine tests a player of their own, a captured log and a behaviour that writes down its
 * callbacks. A test uses the fixture directly or derives from it, creates objects in the current
 * player and steps it through Frames. The player exists from the fixture's construction, while the
 * log is available between SetUp and TearDown.
 */
#pragma once

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "engine/Behaviour.h"
#include "engine/Debug.h"
#include "engine/GameObject.h"
#include "engine/Player.h"
#include "tests/support/TestSupport.h"

namespace EngineTest {

// A player of the test's own (the current one while the test runs) and the captured engine log.
class PlayerTest : public TestSupport::SingletonTest {
protected:
    void SetUp() override {
        TestSupport::SingletonTest::SetUp();
        log_.emplace();
    }
    // Undoes SetUp in reverse order: the capture ends before the base class tears down.
    void TearDown() override {
        log_.reset();
        TestSupport::SingletonTest::TearDown();
    }
    Engine::CapturingLogSink& Log() { return log_->Sink(); }
    // The default step is an exact binary fraction, so frame times add up without rounding error:
    // four frames are exactly one second.
    void Frames(int n, float dt = 0.25f) {
        for (int i = 0; i < n; ++i) {
            player.Step(dt);
        }
    }

    Engine::Player player;

private:
    std::optional<Engine::ScopedLogCapture> log_;
};

// Writes "<tag>.<Callback>" for each lifecycle callback into a shared list.
class Recorder : public Engine::Behaviour {
public:
    Recorder(std::vector<std::string>& log, std::string tag) : log_(log), tag_(std::move(tag)) {}

protected:
    void Awake() override { Note("Awake"); }
    void OnEnable() override { Note("OnEnable"); }
    void Start() override { Note("Start"); }
    void Update() override { Note("Update"); }
    void OnApplicationPause(bool paused) override { Note(paused ? "Pause(true)" : "Pause(false)"); }
    void OnApplicationQuit() override { Note("OnApplicationQuit"); }
    void OnDisable() override { Note("OnDisable"); }
    void OnDestroy() override { Note("OnDestroy"); }

    void Note(const char* what) { log_.push_back(tag_ + "." + what); }

private:
    std::vector<std::string>& log_;
    std::string tag_;
};

}  // namespace EngineTest
