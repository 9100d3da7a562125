/*
 * Scripts pointer input and checks what the touch layer reports in each frame. An injector queues
 * a script of pointer events, stepping the player plays it back, and registered handlers note what
 * they hear. TouchLog turns those notes into one string per frame, so a test compares a whole
 * sequence at once. The log reads the order of callbacks as well as their content, and handlers
 * capture local variables by reference, so these must outlive the frames being stepped.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <stdexcept>
#include <string>
#include <vector>

#include "base/Format.h"
#include "engine/Application.h"
#include "engine/Camera.h"
#include "engine/GameObject.h"
#include "engine/Input/Touch.h"
#include "engine/Input/TouchInjector.h"
#include "engine/Scene.h"
#include "tests/engine/EngineTestSupport.h"

namespace {

using Engine::Finger;
using Engine::LogType;
using Engine::PointerEvent;
using Engine::PointerPhase;
using Engine::Touch;
using Engine::TouchInjector;
using Engine::Vector2;
using EngineTest::PlayerTest;
using Lines = std::vector<std::string>;

using TouchTest = PlayerTest;

// Gives a position as "x,y", the form used in the expected lines.
std::string At(Vector2 p) {
    return Base::Format("{0},{1}", p.x, p.y);
}

// Writes one line per frame: the callbacks of that frame in order.
class TouchLog {
public:
    // The handlers capture this, so the log must stay at its address for as long as frames are
    // stepped. A held finger is noted as current position, then "<", then the position of the
    // frame before; "g2" means the gesture callback got two fingers.
    TouchLog() {
        Touch::fingerDown().Add([this](const Finger& f) {
            Note(Base::Format("down{0}@{1}{2}", f.index, At(f.screenPosition), f.isOverGui ? "(ui)" : ""));
        });
        Touch::fingerSet().Add([this](const Finger& f) {
            Note(Base::Format("set{0}@{1}<{2}", f.index, At(f.screenPosition), At(f.lastScreenPosition)));
        });
        Touch::fingerUp().Add(
            [this](const Finger& f) { Note(Base::Format("up{0}@{1}", f.index, At(f.screenPosition))); });
        Touch::gesture().Add(
            [this](const std::vector<Finger>& fingers) { Note(Base::Format("g{0}", fingers.size())); });
    }
    // Steps one frame of the current player and keeps its line.
    void Frame() {
        // The callbacks run inside Step and append to line_, so it is cleared before and stored
        // after. A frame without callbacks is stored as an empty string, which keeps the index in
        // lines equal to the frame number.
        line_.clear();
        Engine::Player::Current().Step(0.1f);
        lines.push_back(line_);
    }
    Lines lines;

private:
    // Puts a space between notes but none before the first, so expected lines need no trimming.
    void Note(const std::string& s) { line_ += line_.empty() ? s : " " + s; }
    std::string line_;
};

TEST_F(TouchTest, InjectorSequencesReachTheCallbacksFrameByFrame) {
    struct Case {
        const char* name;
        bool multiTouch;
        void (*script)(TouchInjector&);
        Lines expected;
    };
    const Case cases[] = {
        {"down, held without motion, moved, lifted",
         true,
         [](TouchInjector& t) {
             // Each call adds one frame, Hold(2) adds two: five frames in all. The sixth expected
             // line is empty and shows that nothing follows the lift.
             t.Down({100, 200}).Hold(2).Move({150, 260}).Up();
         },
         {"down0@100,200 set0@100,200<100,200 g1", "set0@100,200<100,200 g1", "set0@100,200<100,200 g1",
          "set0@150,260<100,200 g1", "up0@150,260", ""}},
        {"down and up in one frame: no held callback; both see where it was lifted",
         true,
         [](TouchInjector& t) {
             // Both events share a frame, and the down callback already reports 6,6: callbacks
             // come after all events of the frame have been applied.
             t.Frame({{PointerPhase::Down, 0, {5, 5}}, {PointerPhase::Up, 0, {6, 6}}});
         },
         {"down0@6,6 up0@6,6", ""}},
        {"two fingers with multi-touch",
         true,
         [](TouchInjector& t) {
             // In the second frame finger 1 lifts while finger 0 is held, so the gesture counts
             // one finger. In the third no finger is held and there is no gesture callback.
             t.Frame({{PointerPhase::Down, 0, {0, 0}}, {PointerPhase::Down, 1, {100, 0}}}).Up(1).Up(0);
         },
         {"down0@0,0 down1@100,0 set0@0,0<0,0 set1@100,0<100,0 g2", "set0@0,0<0,0 up1@100,0 g1", "up0@0,0",
          ""}},
        {"without multi-touch a second finger is ignored until it lifts",
         false,
         [](TouchInjector& t) {
             // Finger 0 stays down through all five frames, so both downs of finger 1 are ignored,
             // as are its move and its lift in between.
             t.Down({0, 0}, 0).Down({100, 0}, 1).Move({120, 0}, 1).Up(1).Down({130, 0}, 1);
         },
         {"down0@0,0 set0@0,0<0,0 g1", "set0@0,0<0,0 g1", "set0@0,0<0,0 g1", "set0@0,0<0,0 g1",
          "set0@0,0<0,0 g1"}},
        {"moves and ups of a finger that is not down do nothing",
         true,
         [](TouchInjector& t) {
             t.Move({1, 1}, 3).Up(3);
         },
         {"", ""}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The player is declared before the log and the injector, so it is in place when they
        // register and is destroyed after them.
        Engine::Player inner;
        Engine::Application::multiTouchEnabled(c.multiTouch);
        TouchLog log;
        TouchInjector injector;
        c.script(injector);
        for (std::size_t i = 0; i < c.expected.size(); ++i) {
            log.Frame();
        }
        EXPECT_EQ(log.lines, c.expected);
        EXPECT_TRUE(injector.done());
    }
}

TEST_F(TouchTest, WorldPointsGoThroughTheMainCamera) {
    auto* camera = Engine::Scene::Create<Engine::Camera>("cam");
    camera->gameObject()->tag(Engine::Camera::kMainCameraTag);
    camera->transform()->position({0, 0, -10});
    // The visible height is twice the orthographic size: 1920 / 20 = 96 pixels per unit. The
    // screen centre is 540,960, so world (1, 1) lands on 540 + 96, 960 + 96 = 636,1056 and (-1, 0)
    // on 444,960.
    camera->orthographicSize(10);  // 96 pixels per unit on 1080 x 1920
    TouchLog log;
    TouchInjector injector;
    injector.DownAtWorld({1, 1, 0}).MoveToWorld({-1, 0, 0});
    log.Frame();
    log.Frame();
    EXPECT_EQ(log.lines, (Lines{"down0@636,1056 set0@636,1056<636,1056 g1", "set0@444,960<636,1056 g1"}));
    ASSERT_EQ(Touch::fingers().size(), 1u);
    // The way back: (444 - 540) / 96 = -1.
    const Engine::Vector3 world = camera->ScreenToWorldPoint(
        {Touch::fingers()[0].screenPosition.x, Touch::fingers()[0].screenPosition.y, 0});
    EXPECT_NEAR(world.x, -1.0f, 1e-4f);

    // Without a main camera the world point cannot be placed.
    Engine::Scene::Destroy(camera->gameObject());
    // Destruction takes effect at the end of a frame, so one must pass before the camera is gone.
    log.Frame();
    injector.DownAtWorld({0, 0, 0}, 1);
    log.Frame();
    EXPECT_TRUE(Log().Contains(LogType::Error, "no main camera"));
    // Finger 0 is still held from before; the failed down added no second finger.
    EXPECT_EQ(Touch::fingers().size(), 1u);
}

TEST_F(TouchTest, FingersKnowWhenTheyAreOverTheUi) {
    Touch::SetOverUiQuery([](Vector2 p) { return p.y < 100; });  // a button bar along the bottom
    TouchLog log;
    std::vector<bool> over;
    // A second handler beside the log's own, because the log notes the UI flag for downs only.
    Touch::fingerSet().Add([&](const Finger& f) { over.push_back(f.isOverGui); });
    TouchInjector injector;
    // Heights 50, 500 and 20 against the limit of 100 give true, false, true: the flag is worked
    // out anew while the finger is held, not kept from the down.
    injector.Down({50, 50}).Move({50, 500}).Move({50, 20});
    log.Frame();
    log.Frame();
    log.Frame();
    EXPECT_EQ(log.lines[0], "down0@50,50(ui) set0@50,50<50,50 g1");
    EXPECT_EQ(over, (std::vector<bool>{true, false, true}));
    EXPECT_GT(Touch::fingers()[0].age, 0.15f);  // two frames of 0.1 s since it went down

    // A throwing query counts as "not over the UI" and is logged.
    Touch::SetOverUiQuery([](Vector2) -> bool { throw std::runtime_error("no canvas"); });
    // The finger still rests at height 20, where the earlier query said true, so false can only
    // come from the query that throws.
    log.Frame();
    EXPECT_FALSE(over.back());
    EXPECT_TRUE(Log().Contains(LogType::Error, "over-UI query"));
}

TEST_F(TouchTest, AThrowingHandlerIsLoggedAndTheNextFrameRuns) {
    int downs = 0;
    int sets = 0;
    // Added first on purpose: the counting handler behind it would stay at 0 if the exception
    // ended the round of handlers.
    Touch::fingerDown().Add([](const Finger&) { throw std::runtime_error("handler broke"); });
    Touch::fingerDown().Add([&](const Finger&) { ++downs; });
    Touch::fingerSet().Add([&](const Finger&) { ++sets; });
    TouchInjector injector;
    // One frame for the down and two held. The down frame also reports the finger as held, hence
    // three sets.
    injector.Down({1, 1}).Hold(2);
    Frames(3);
    EXPECT_EQ(downs, 1);  // the handler after the throwing one still ran
    EXPECT_EQ(sets, 3);   // and so did every later frame
    EXPECT_TRUE(Log().Contains(LogType::Exception, "handler broke"));
    EXPECT_TRUE(Log().Contains(LogType::Error, "finger-down handler"));
}

TEST_F(TouchTest, PinchSeesPreviousAndCurrentPositions) {
    float delta = 0.0f;
    Touch::gesture().Add([&](const std::vector<Finger>& f) {
        if (f.size() == 2) {
            // In the first frame the last positions equal the current ones, so delta is 0. In the
            // second the distance goes from 400 to 200 and delta is (400 - 200) / 200 = 1.
            const float before = Vector2::Distance(f[0].lastScreenPosition, f[1].lastScreenPosition);
            const float now = Vector2::Distance(f[0].screenPosition, f[1].screenPosition);
            delta = (before - now) / 200.0f;
        }
    });
    TouchInjector injector;
    injector.Frame({{PointerPhase::Down, 0, {0, 0}}, {PointerPhase::Down, 1, {400, 0}}})
        .Frame({{PointerPhase::Move, 0, {100, 0}}, {PointerPhase::Move, 1, {300, 0}}});
    Frames(2);
    EXPECT_FLOAT_EQ(delta, 1.0f);  // fingers closing in by 200 pixels

    // Events a back end queues arrive in the next frame.
    Touch::Enqueue(PointerEvent{PointerPhase::Up, 0, {100, 0}});
    // Enqueue only stores the event: the finger list changes when the next frame handles it.
    EXPECT_EQ(Touch::fingers().size(), 2u);
    Frames(1);
    EXPECT_EQ(Touch::fingers().size(), 1u);
}

}  // namespace
