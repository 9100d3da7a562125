/*
 * Checks how key events turn into the state of keys for each frame. Events come from a scripted
 * KeyInjector, from Enqueue or through an InputSink, and show in the queries only once the player
 * has stepped. Tests therefore step, read the state and compare the readings with an expected
 * list, one entry per frame. The last test adds touches, to pin down the order of keys and finger
 * callbacks within a frame.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/Backend/InputPump.h"
#include "engine/Input/KeyInjector.h"
#include "engine/Input/Keyboard.h"
#include "engine/Input/Touch.h"
#include "engine/Input/TouchInjector.h"
#include "tests/engine/EngineTestSupport.h"

namespace {

using Engine::Keyboard;
using Engine::KeyCode;
using Engine::KeyEvent;
using Engine::KeyInjector;
using Engine::KeyPhase;
using EngineTest::PlayerTest;

using KeyboardTest = PlayerTest;

// The state of one key after a frame: held, pressed this frame, released this frame.
std::string StateOf(KeyCode key) {
    // Each flag has its own fixed place because they combine freely: "-DU" is a key pressed and
    // released within one frame, "HDU" one that was let go and pressed again.
    std::string s;
    s += Keyboard::GetKey(key) ? "H" : "-";
    s += Keyboard::GetKeyDown(key) ? "D" : "-";
    s += Keyboard::GetKeyUp(key) ? "U" : "-";
    return s;
}

TEST_F(KeyboardTest, InjectedFramesGiveHeldPressedAndReleased) {
    struct Case {
        const char* name;
        void (*script)(KeyInjector&);
        std::vector<std::string> expected;  // the key's state after each frame
    };
    const Case cases[] = {
        {"press, held, release, then nothing",
         [](KeyInjector& k) { k.Press(KeyCode::A).Hold(2).Release(KeyCode::A); },
         {"HD-", "H--", "H--", "--U", "---"}},
        {"down and up within one frame: pressed and released, not held",
         [](KeyInjector& k) { k.Tap(KeyCode::A); },
         {"-DU", "---"}},
        {"released and pressed again within one frame: still held",
         [](KeyInjector& k) {
             // Frame delivers its events together and in list order, whereas Press and Release
             // take a frame each. The up and the down both leave their mark, and the later down
             // decides that the key is held.
             k.Press(KeyCode::A).Frame({{KeyPhase::Up, KeyCode::A}, {KeyPhase::Down, KeyCode::A}});
         },
         {"HD-", "HDU", "H--"}},
        {"a second down of a held key and an up of a key not held change nothing",
         [](KeyInjector& k) {
             // Each call here fills one frame, six in all. The first up finds no held key, the
             // second down gives "H--" without a new press, and only the first of the two last
             // releases shows as "U".
             k.Release(KeyCode::A)
                 .Press(KeyCode::A)
                 .Press(KeyCode::A)
                 .Hold(1)
                 .Release(KeyCode::A)
                 .Release(KeyCode::A);
         },
         {"---", "HD-", "H--", "H--", "--U", "---"}},
        {"other keys leave it alone",
         [](KeyInjector& k) { k.Press(KeyCode::B).Tap(KeyCode::Escape).Release(KeyCode::B); },
         {"---", "---", "---"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Engine::Player fresh;  // current until the case ends: no key state left from the one before
        KeyInjector keys;
        c.script(keys);
        std::vector<std::string> seen;
        // Steps one frame per expected state, so done() afterwards shows that the script was no
        // longer than the list. A list may be longer: its extra "---" proves that a release lasts
        // one frame.
        for (std::size_t i = 0; i < c.expected.size(); ++i) {
            fresh.Step(0.1f);
            seen.push_back(StateOf(KeyCode::A));
        }
        EXPECT_EQ(seen, c.expected);
        EXPECT_TRUE(keys.done());
    }
}

TEST_F(KeyboardTest, ModifiersAreHeldOnEitherSide) {
    KeyInjector keys;
    // Alt passes from left to right within the second frame and must still count as held. It ends
    // in the third frame, and the fourth brings shift and control together.
    keys.Press(KeyCode::LeftAlt)
        .Frame({{KeyPhase::Down, KeyCode::RightAlt}, {KeyPhase::Up, KeyCode::LeftAlt}});
    keys.Release(KeyCode::RightAlt)
        .Frame({{KeyPhase::Down, KeyCode::RightShift}, {KeyPhase::Down, KeyCode::LeftControl}});
    std::vector<std::string> seen;
    for (int i = 0; i < 4; ++i) {
        player.Step(0.1f);
        seen.push_back(std::string(Keyboard::alt() ? "alt" : "-") + (Keyboard::shift() ? "shift" : "-") +
                       (Keyboard::control() ? "ctrl" : "-"));
    }
    EXPECT_EQ(seen, (std::vector<std::string>{"alt--", "alt--", "---", "-shiftctrl"}));
}

TEST_F(KeyboardTest, EnqueuedEventsWaitForTheNextFrameAndUnknownCodesAreIgnored) {
    Keyboard::Enqueue({KeyPhase::Down, KeyCode::LeftAlt});
    // None and Count stand for no key. Both are dropped without a log entry, as the empty log at
    // the end shows.
    Keyboard::Enqueue({KeyPhase::Down, KeyCode::None});
    Keyboard::Enqueue({KeyPhase::Down, KeyCode::Count});
    EXPECT_FALSE(Keyboard::GetKey(KeyCode::LeftAlt));  // not before the frame starts
    Engine::InputSink sink(player);
    sink.Key({KeyPhase::Down, KeyCode::S});
    player.Step(0.1f);
    EXPECT_TRUE(Keyboard::alt());
    EXPECT_TRUE(Keyboard::GetKeyDown(KeyCode::S));
    EXPECT_FALSE(Keyboard::GetKey(KeyCode::None));
    EXPECT_FALSE(Keyboard::GetKey(KeyCode::Count));
    EXPECT_TRUE(Log().Entries().empty());
}

// The editor's chords are read in finger callbacks and behaviours of the same frame: the keys of
// a frame are taken up before its touch callbacks, whichever input was used first.
TEST_F(KeyboardTest, FingerCallbacksSeeTheKeysOfTheirFrame) {
    std::vector<bool> altAtDown;
    // Called during the step, so it notes what a finger callback sees at that moment and not the
    // state after the frame.
    Engine::Touch::fingerDown().Add([&](const Engine::Finger&) { altAtDown.push_back(Keyboard::alt()); });
    Engine::TouchInjector touch;
    KeyInjector keys;
    // The finger goes down in frames 1 and 3. Alt goes down in frame 1 and up in frame 2, so the
    // callbacks must see true, then false.
    touch.Down({10, 10}).Up().Down({10, 10});
    keys.Press(KeyCode::LeftAlt).Release(KeyCode::LeftAlt);
    Frames(3);
    EXPECT_EQ(altAtDown, (std::vector<bool>{true, false}));
}

}  // namespace
