/*
 * Checks the pluggable window and input backends: what the default ones answer, and how an
 * attached player drives replacements. The fakes go in through Backends before the player is
 * stepped; after that each frame renders first and pumps input second, so a touch from a pump
 * reaches its listeners one frame later. The test keeps its own shared pointers to the fakes,
 * which lets it read their counters even after a backend has been replaced.
 */
#include <gtest/gtest.h>

#include <memory>
#include <stdexcept>
#include <vector>

#include "engine/Backend/Backends.h"
#include "engine/Input/Touch.h"
#include "engine/Player.h"
#include "engine/Screen.h"
#include "tests/engine/EngineTestSupport.h"

namespace {

using Engine::Backends;
using Engine::LogType;
using EngineTest::PlayerTest;

using BackendsTest = PlayerTest;

class FakeWindow final : public Engine::IWindowRenderer {
public:
    bool Open(const Engine::WindowSettings&) override { return open = true; }
    void RenderFrame(Engine::Player& player) override {
        // The frame is recorded before the throw, so failed renders count too: two good and two
        // failing frames give a list of four.
        frames.push_back(player.time().frameCount);
        if (failing) {
            throw std::runtime_error("device lost");
        }
    }
    void Close() override { open = false; }
    bool isOpen() const override { return open; }
    bool open = false;
    bool failing = false;
    std::vector<std::int64_t> frames;
};

// Reports one touch-down on its first pump, and a pause on its second.
class FakePump final : public Engine::IInputPump {
public:
    void Pump(Engine::InputSink& sink) override {
        ++pumps;
        if (pumps == 1) {
            sink.Pointer({Engine::PointerPhase::Down, 0, {10, 20}});
        } else if (pumps == 2) {
            sink.Pause(true);
            sink.Resize(800, 600);
        }
    }
    int pumps = 0;
};

TEST_F(BackendsTest, HeadlessDefaultsDoNothing) {
    Engine::WindowSettings settings;
    settings.width = 720;
    settings.height = 1280;
    ASSERT_TRUE(Backends::window().Open(settings));
    // Opening the headless window passes its size on to Screen, so code that reads the screen size
    // works with no real window.
    EXPECT_EQ(Engine::Screen::width(), 720);
    Backends::window().RenderFrame(player);
    EXPECT_FALSE(Backends::screenshots().Capture("shot.png"));
    EXPECT_TRUE(Log().Contains(LogType::Warning, "headless"));
    ASSERT_TRUE(Backends::audio().Open());
    EXPECT_EQ(Backends::audio().Play(nullptr, {}), Engine::kNoVoice);
    EXPECT_FALSE(Backends::audio().IsPlaying(Engine::kNoVoice));
}

TEST_F(BackendsTest, AttachedPlayerRendersEachFrameThenPumpsTheNextOnesInput) {
    auto window = std::make_shared<FakeWindow>();
    auto pump = std::make_shared<FakePump>();
    Backends::window(window);
    Backends::input(pump);
    Backends::AttachTo(player);
    Backends::AttachTo(player);  // once is enough

    int downs = 0;
    Engine::Touch::fingerDown().Add([&](const Engine::Finger& f) {
        ++downs;
        EXPECT_EQ(f.screenPosition, Engine::Vector2(10, 20));
    });
    Frames(1);
    // One entry, although AttachTo ran twice: a second attachment does not render the frame again.
    EXPECT_EQ(window->frames, (std::vector<std::int64_t>{1}));
    EXPECT_EQ(pump->pumps, 1);
    EXPECT_EQ(downs, 0);  // pumped after frame 1: delivered in frame 2
    Frames(1);
    EXPECT_EQ(downs, 1);
    // The second pump ran after frame 2 was rendered. Its pause and resize show at once, unlike
    // the touch, which waits for the next frame.
    EXPECT_TRUE(player.isPaused());
    EXPECT_EQ(Engine::Screen::width(), 800);

    // A renderer that throws is logged; the input is still pumped and the frames go on.
    window->failing = true;
    Frames(2);
    EXPECT_EQ(window->frames.size(), 4u);
    EXPECT_EQ(pump->pumps, 4);
    EXPECT_TRUE(Log().Contains(LogType::Error, "rendering the frame"));

    Backends::window(nullptr);  // back to the headless one
    Frames(1);
    EXPECT_EQ(window->frames.size(), 4u);
}

}  // namespace
