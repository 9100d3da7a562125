/*
 * Pushes made-up SDL events into the queue of an offscreen player and checks what the engine makes
 * of them: fingers, keys, typed text, pauses, a new size or the end of the game. Small builders
 * fill in the events, and the fixture's Deliver queues them and runs two frames, one to pump them
 * and one to hand them on. A state that lasts a single frame, such as a key just pressed, must
 * therefore be checked right after the Deliver that brought it. Touch callbacks are logged as text
 * in one shared list, so a test can compare their order and positions at once.
 */
#include <SDL.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/Backend/Backends.h"
#include "engine/Input/Keyboard.h"
#include "engine/Input/Touch.h"
#include "engine/Screen.h"
#include "engine/UI/EventSystem.h"
#include "engine/UI/InputField.h"
#include "engine/UI/Label.h"
#include "engine/sdl/SdlInputPump.h"
#include "tests/engine/UiTestSupport.h"
#include "tests/engine/sdl/SdlTestSupport.h"

namespace {

using Engine::Finger;
using Engine::Touch;
using Engine::Vector2;

// Positions are window pixels counted from the top left. The state is derived from the type, so
// the two can't disagree. A which of SDL_TOUCH_MOUSEID marks a mouse event that SDL made from a
// touch.
SDL_Event MouseButton(Uint32 type, int x, int y, Uint8 button = SDL_BUTTON_LEFT, Uint32 which = 0) {
    SDL_Event e{};
    e.type = type;
    e.button.which = which;
    e.button.button = button;
    e.button.state = type == SDL_MOUSEBUTTONDOWN ? SDL_PRESSED : SDL_RELEASED;
    e.button.x = x;
    e.button.y = y;
    return e;
}

// The state claims a held left button even when no press was sent, so a test can show that motion
// by itself puts no finger down.
SDL_Event MouseMotion(int x, int y, Uint32 which = 0) {
    SDL_Event e{};
    e.type = SDL_MOUSEMOTION;
    e.motion.which = which;
    e.motion.state = SDL_BUTTON_LMASK;
    e.motion.x = x;
    e.motion.y = y;
    return e;
}

// u and v are fractions of the window from its top left, not pixels. The device matters just for
// SDL_MOUSE_TOUCHID, which marks a touch that SDL made from the mouse.
SDL_Event TouchFinger(Uint32 type, SDL_FingerID finger, float u, float v, SDL_TouchID device = 1) {
    SDL_Event e{};
    e.type = type;
    e.tfinger.touchId = device;
    e.tfinger.fingerId = finger;
    e.tfinger.x = u;
    e.tfinger.y = v;
    return e;
}

SDL_Event Typed(const char* text) {
    SDL_Event e{};
    e.type = SDL_TEXTINPUT;
    // The event holds a small fixed buffer. A longer text is cut without an error, so it would
    // have to be sent as several events.
    SDL_strlcpy(e.text.text, text, sizeof e.text.text);
    return e;
}

// Only the key's meaning is filled in, not its place on the keyboard. A repeat is what SDL sends
// while a key is held down.
SDL_Event Key(SDL_Keycode key, bool repeat = false) {
    SDL_Event e{};
    e.type = SDL_KEYDOWN;
    e.key.state = SDL_PRESSED;
    e.key.repeat = repeat ? 1 : 0;
    e.key.keysym.sym = key;
    return e;
}

SDL_Event KeyUp(SDL_Keycode key) {
    SDL_Event e{};
    e.type = SDL_KEYUP;
    e.key.state = SDL_RELEASED;
    e.key.keysym.sym = key;
    return e;
}

// For a size change data1 is the new width and data2 the new height; the other window events used
// here leave both at 0.
SDL_Event Window(Uint8 what, int data1 = 0, int data2 = 0) {
    SDL_Event e{};
    e.type = SDL_WINDOWEVENT;
    e.window.event = what;
    e.window.data1 = data1;
    e.window.data2 = data2;
    return e;
}

// Records the touch callbacks as "down 0 (x, y)", "up 1 (x, y)"; fingerSet is left out.
class InputTest : public SdlTest::SdlPlayerTest {
protected:
    void SetUp() override {
        SdlTest::SdlPlayerTest::SetUp();
        // The expected positions rest on this size: a y from the top becomes 400 minus y, and
        // fractions are taken of 200 and 400.
        OpenOffscreen(200, 400);
        Touch::fingerDown().Add([this](const Finger& f) { Note("down", f); });
        Touch::fingerUp().Add([this](const Finger& f) { Note("up", f); });
    }
    void Note(const char* what, const Finger& f) {
        seen.push_back(std::string(what) + " " + std::to_string(f.index) + " (" + Num(f.screenPosition.x) +
                       ", " + Num(f.screenPosition.y) + ")");
    }
    static std::string Num(float v) {
        // Rounds to the nearest tenth, adding half a step away from zero because the cast cuts
        // towards it. 379.5 becomes 3795, then "379" and "5".
        const int tenths = static_cast<int>(v * 10 + (v < 0 ? -0.5f : 0.5f));
        return std::to_string(tenths / 10) + "." + std::to_string(std::abs(tenths % 10));
    }
    // Queues the events and lets them be pumped (after one frame) and delivered (in the next).
    void Deliver(std::vector<SDL_Event> events) {
        for (SDL_Event& e : events) {
            // SDL_PushEvent returns 1 when the event was queued, 0 when a filter dropped it and a
            // negative number on failure. The assertion leaves Deliver, not the test that called
            // it.
            ASSERT_EQ(SDL_PushEvent(&e), 1) << SDL_GetError();
        }
        Frames(2);
    }
    std::vector<std::string> seen;
};

TEST_F(InputTest, LeftMouseButtonIsFingerZeroWithYUp) {
    Deliver({MouseButton(SDL_MOUSEBUTTONDOWN, 10, 20)});
    ASSERT_EQ(Touch::fingers().size(), 1u);
    // The finger sits at the pixel's centre with y turned over: 10 + 0.5, and 400 - 20 - 0.5 =
    // 379.5.
    EXPECT_EQ(Touch::fingers()[0].screenPosition, Vector2(10.5f, 379.5f));
    Deliver({MouseMotion(30, 40)});
    ASSERT_EQ(Touch::fingers().size(), 1u);
    EXPECT_EQ(Touch::fingers()[0].screenPosition, Vector2(30.5f, 359.5f));
    EXPECT_EQ(Touch::fingers()[0].startScreenPosition, Vector2(10.5f, 379.5f));
    // Row 399 is the bottom one, so y comes out as 0.5. The release is reported where the button
    // came up, not at the last motion.
    Deliver({MouseButton(SDL_MOUSEBUTTONUP, 50, 399)});
    EXPECT_TRUE(Touch::fingers().empty());
    EXPECT_EQ(seen, (std::vector<std::string>{"down 0 (10.5, 379.5)", "up 0 (50.5, 0.5)"}));
}

TEST_F(InputTest, MouseEventsThatAreNotTheLeftButtonOrComeFromTouchesAreIgnored) {
    // SDL can report one action both as mouse and as touch, so taking the made-up twin as well
    // would count it twice. Releases without a press must not call fingerUp either.
    Deliver({MouseMotion(5, 5),  // no button held
             MouseButton(SDL_MOUSEBUTTONDOWN, 10, 10, SDL_BUTTON_RIGHT),
             MouseButton(SDL_MOUSEBUTTONDOWN, 10, 10, SDL_BUTTON_LEFT, SDL_TOUCH_MOUSEID),
             MouseButton(SDL_MOUSEBUTTONUP, 10, 10, SDL_BUTTON_LEFT),  // up without down
             TouchFinger(SDL_FINGERDOWN, 7, 0.5f, 0.5f, SDL_MOUSE_TOUCHID),
             TouchFinger(SDL_FINGERUP, 99, 0.5f, 0.5f)});  // never went down
    EXPECT_TRUE(seen.empty());
    EXPECT_TRUE(Touch::fingers().empty());
}

TEST_F(InputTest, TouchFingersAreNumberedFromOneAtWindowFractions) {
    // The ids are SDL's own and may be any numbers. Fractions get no half pixel: 0.25 of 200 is x
    // 50, 0.25 from the top of 400 is y 300, and 1.0 is the bottom edge, y 0.
    Deliver({TouchFinger(SDL_FINGERDOWN, 1001, 0.25f, 0.25f), TouchFinger(SDL_FINGERDOWN, 2002, 0.5f, 1.0f)});
    ASSERT_EQ(Touch::fingers().size(), 2u);
    EXPECT_EQ(Touch::fingers()[0].index, 1);
    EXPECT_EQ(Touch::fingers()[1].index, 2);
    EXPECT_EQ(Touch::fingers()[1].screenPosition, Vector2(100, 0));
    // Lifting finger 1 leaves 2 down, so the next touch has a gap to fill and must not become 3.
    Deliver({TouchFinger(SDL_FINGERMOTION, 1001, 0.5f, 0.5f), TouchFinger(SDL_FINGERUP, 1001, 0.5f, 0.5f)});
    // A new finger takes the lowest number free; the mouse stays 0 beside them.
    Deliver({TouchFinger(SDL_FINGERDOWN, 3003, 0.0f, 0.0f), MouseButton(SDL_MOUSEBUTTONDOWN, 0, 0)});
    EXPECT_EQ(seen,
              (std::vector<std::string>{"down 1 (50.0, 300.0)", "down 2 (100.0, 0.0)", "up 1 (100.0, 200.0)",
                                        "down 1 (0.0, 400.0)", "down 0 (0.5, 399.5)"}));
}

TEST_F(InputTest, WindowStatePausesAndResumes) {
    struct Step {
        Uint8 event;
        bool paused;
    };
    // Being minimized and lacking the focus each pause the player, and it resumes when neither
    // holds. The steps run on one player, so the order counts.
    const Step steps[] = {
        {SDL_WINDOWEVENT_MINIMIZED, true},     {SDL_WINDOWEVENT_RESTORED, false},
        {SDL_WINDOWEVENT_FOCUS_LOST, true},    {SDL_WINDOWEVENT_FOCUS_GAINED, false},
        {SDL_WINDOWEVENT_MINIMIZED, true},     {SDL_WINDOWEVENT_FOCUS_LOST, true},
        {SDL_WINDOWEVENT_RESTORED, true},  // still without the focus
        {SDL_WINDOWEVENT_FOCUS_GAINED, false},
    };
    std::vector<bool> changes;
    player.pauseChanged().Add([&](bool paused) { changes.push_back(paused); });
    for (const Step& s : steps) {
        Deliver({Window(s.event)});
        // The cast makes the event print as a number, since a Uint8 would print as a character.
        EXPECT_EQ(player.isPaused(), s.paused) << "after window event " << int(s.event);
    }
    // Eight steps give six calls: losing the focus while minimized, and being restored without it,
    // leave the player paused and are not announced.
    EXPECT_EQ(changes, (std::vector<bool>{true, false, true, false, true, false}));
}

TEST_F(InputTest, LosingTheFocusLiftsFingersStillDown) {
    Deliver({MouseButton(SDL_MOUSEBUTTONDOWN, 10, 10), TouchFinger(SDL_FINGERDOWN, 5, 0.5f, 0.5f)});
    // No releases are sent, so the fingers must be lifted by the loss of focus itself, where they
    // last were. It pauses the player too, and the callbacks must still arrive.
    Deliver({Window(SDL_WINDOWEVENT_FOCUS_LOST)});
    EXPECT_TRUE(Touch::fingers().empty());
    EXPECT_EQ(seen, (std::vector<std::string>{"down 0 (10.5, 389.5)", "down 1 (100.0, 200.0)",
                                              "up 0 (10.5, 389.5)", "up 1 (100.0, 200.0)"}));
}

TEST_F(InputTest, NewWindowSizeGoesToScreenAndTheCanvasFollows) {
    // The test pushes only the event and resizes nothing itself. Screen, window and the picture
    // read back must all take the size from it.
    Deliver({Window(SDL_WINDOWEVENT_SIZE_CHANGED, 120, 160)});
    EXPECT_EQ(Engine::Screen::width(), 120);
    EXPECT_EQ(Engine::Screen::height(), 160);
    EXPECT_EQ(platform.window().width(), 120);
    EXPECT_EQ(platform.window().height(), 160);
    const SdlTest::Picture shot = Shot();
    ASSERT_TRUE(shot.valid());
    EXPECT_EQ(shot.width(), 120);
    EXPECT_EQ(shot.height(), 160);
}

// Records its lifecycle's end.
class QuitRecorder final : public Engine::Behaviour {
public:
    explicit QuitRecorder(std::vector<std::string>& log) : log_(log) {}

protected:
    void OnApplicationQuit() override { log_.push_back("OnApplicationQuit"); }
    void OnDestroy() override { log_.push_back("OnDestroy"); }

private:
    // The test owns the log, so the recorder has to be destroyed before the log goes out of scope;
    // quitting sees to that.
    std::vector<std::string>& log_;
};

TEST_F(InputTest, ClosingTheWindowQuitsInOrderThenTheBackEndsClose) {
    struct Case {
        const char* name;
        SDL_Event event;
    };
    SDL_Event quit{};
    quit.type = SDL_QUIT;
    const Case cases[] = {{"window closed", Window(SDL_WINDOWEVENT_CLOSE)}, {"quit", quit}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Quitting ends a player for good, so each case needs one of its own.
        Engine::Player own;
        ASSERT_TRUE(platform.Open(own, [] {
            Engine::WindowSettings s;
            s.width = 64;
            s.height = 64;
            s.offscreen = true;
            return s;
        }()));
        std::vector<std::string> log;
        MakeCamera({0, 0, 0}, 1);
        MakeSprite("block", Engine::Sprite::RoundedSquare("block", 32, 8), {1, 0, 0}, {0, 0, 0});
        Engine::Scene::Create<QuitRecorder>("watcher", log);
        own.quitting().Add([&] { log.push_back("quitting"); });
        // A frame has to be drawn first so that textures exist; otherwise finding none after Close
        // would prove nothing.
        own.Step(1.0f / 60);
        EXPECT_GT(Engine::Sdl::SdlTexture::LiveCount(), 0);
        SDL_Event e = c.event;
        ASSERT_EQ(SDL_PushEvent(&e), 1);
        own.Step(1.0f / 60);  // pumped at the end of this frame: the player quits
        EXPECT_FALSE(own.isPlaying());
        // The objects hear of the quit while they still exist, then the player's listeners do, and
        // the scene is torn down last.
        EXPECT_EQ(log, (std::vector<std::string>{"OnApplicationQuit", "quitting", "OnDestroy"}));
        own.Run();  // returns at once: the game is over
        platform.Close();
        EXPECT_EQ(Engine::Sdl::SdlTexture::LiveCount(), 0);
        EXPECT_FALSE(Engine::Backends::window().isOpen()) << "the headless renderer is back";
    }
}

// A tap on the field focuses it (the press and the release a frame apart); typing and backspace
// reach it while it is focused, and SDL's text input runs exactly then.
TEST_F(InputTest, TypedTextReachesTheFocusedFieldAndTextInputFollowsTheFocus) {
    Engine::Scene::Create<Engine::EventSystem>("EventSystem");
    auto* canvas = Engine::Scene::CreateObject("Canvas")->AddComponent<Engine::Canvas>();
    // The centre is 100 units above the middle of a window 400 high, which is 200 - 100 = 100
    // pixels from the top; the tap below aims there.
    Engine::Image* box = EngineTest::MakeImage("Field", canvas->transform(), {160, 40}, {0, 100});
    auto* field = box->gameObject()->AddComponent<Engine::InputField>();
    auto* shown = EngineTest::MakeRect("Text", box->transform(), {0, 0}, {1, 1}, {0.5f, 0.5f}, {0, 0}, {0, 0})
                      ->gameObject()
                      ->AddComponent<Engine::Label>();
    field->textComponent(shown);
    field->characterLimit(6);
    Frames(1);
    EXPECT_FALSE(SDL_IsTextInputActive()) << "no field is focused";
    EXPECT_FALSE(platform.input().textInput());
    // Sent before the field has the focus, so the text must be dropped and not kept for later.
    Deliver({Typed("lost")});
    EXPECT_EQ(field->text(), "");

    // The field is at pixels 20..180 by 80..120 from the top.
    Deliver({MouseButton(SDL_MOUSEBUTTONDOWN, 100, 100)});
    Deliver({MouseButton(SDL_MOUSEBUTTONUP, 100, 100)});
    ASSERT_TRUE(field->isFocused());
    // The tap gives the field the focus during Deliver's last frame, and text input is given one
    // more frame to follow.
    Frames(1);
    EXPECT_TRUE(SDL_IsTextInputActive());
    EXPECT_TRUE(platform.input().textInput());

    // The middle text is one character of two UTF-8 bytes. The key press for A between the texts
    // must add no letter, since characters come from text events alone.
    Deliver({Typed("ab"), Typed("\xC3\xA9"), Key(SDLK_a), Typed("cd")});
    // The literal is split because a hex escape takes in the hex digits after it, and c and d are
    // such digits.
    EXPECT_EQ(field->text(),
              "ab\xC3\xA9"
              "cd");
    EXPECT_EQ(shown->text(), field->text());
    // Removes d, c and then both bytes of the accented letter. Deleting by bytes would leave half
    // a character behind "ab".
    Deliver({Key(SDLK_BACKSPACE), Key(SDLK_BACKSPACE, true), Key(SDLK_BACKSPACE, true)});
    EXPECT_EQ(field->text(), "ab") << "one character a press, a held key repeating";
    // Two characters are there and the limit is 6, so the first four digits fit and the rest are
    // dropped.
    Deliver({Typed("0123456789")});
    EXPECT_EQ(field->text(), "ab0123") << "up to the field's limit";

    // A press elsewhere ends the edit: text input stops and typing goes nowhere.
    Deliver({MouseButton(SDL_MOUSEBUTTONDOWN, 100, 350)});
    Deliver({MouseButton(SDL_MOUSEBUTTONUP, 100, 350)});
    EXPECT_FALSE(field->isFocused());
    Frames(1);
    EXPECT_FALSE(SDL_IsTextInputActive());
    Deliver({Typed("zz"), Key(SDLK_BACKSPACE)});
    EXPECT_EQ(field->text(), "ab0123");
}

// Keys reach the keyboard by their meaning; repeats are no new press; losing the focus releases
// what is still down.
TEST_F(InputTest, KeysReachTheKeyboardAndLosingTheFocusReleasesThem) {
    using Engine::Keyboard;
    using Engine::KeyCode;
    struct Mapped {
        SDL_Keycode sdl;
        KeyCode key;
    };
    const Mapped table[] = {{SDLK_a, KeyCode::A},
                            {SDLK_z, KeyCode::Z},
                            {SDLK_0, KeyCode::Alpha0},
                            {SDLK_9, KeyCode::Alpha9},
                            {SDLK_F1, KeyCode::F1},
                            {SDLK_F12, KeyCode::F12},
                            {SDLK_ESCAPE, KeyCode::Escape},
                            {SDLK_BACKQUOTE, KeyCode::BackQuote},
                            {SDLK_LALT, KeyCode::LeftAlt},
                            {SDLK_RALT, KeyCode::RightAlt},
                            {SDLK_RCTRL, KeyCode::RightControl}};
    for (const Mapped& m : table) {
        EXPECT_EQ(Engine::Sdl::SdlInputPump::KeyFor(m.sdl), m.key) << SDL_GetKeyName(m.sdl);
    }
    // A key the engine has no code for maps to None instead of to some other key.
    EXPECT_EQ(Engine::Sdl::SdlInputPump::KeyFor(SDLK_CAPSLOCK), KeyCode::None);

    // Deliver pumps after one frame and takes up in the next: the press is seen in that frame.
    Deliver({Key(SDLK_LALT), Key(SDLK_a), Key(SDLK_CAPSLOCK)});
    EXPECT_TRUE(Keyboard::alt());
    EXPECT_TRUE(Keyboard::GetKeyDown(KeyCode::A));
    Deliver({Key(SDLK_a, true)});
    EXPECT_TRUE(Keyboard::GetKey(KeyCode::A));
    EXPECT_FALSE(Keyboard::GetKeyDown(KeyCode::A)) << "a repeat is no new press";
    // S was not down, so its release must not be reported.
    Deliver({KeyUp(SDLK_a), KeyUp(SDLK_s)});
    EXPECT_TRUE(Keyboard::GetKeyUp(KeyCode::A));
    EXPECT_FALSE(Keyboard::GetKey(KeyCode::A));
    EXPECT_FALSE(Keyboard::GetKeyUp(KeyCode::S)) << "never went down";
    // Alt is the one key still held. Its release has to be seen in the frame after the focus goes,
    // or it would seem stuck down.
    Deliver({Window(SDL_WINDOWEVENT_FOCUS_LOST)});
    EXPECT_TRUE(Keyboard::GetKeyUp(KeyCode::LeftAlt));
    EXPECT_FALSE(Keyboard::alt());
    // The focus comes first in the queue, so the press reaches a player that has it again. It
    // counts as new because the loss of focus released the key.
    Deliver({Window(SDL_WINDOWEVENT_FOCUS_GAINED), Key(SDLK_LALT)});
    EXPECT_TRUE(Keyboard::GetKeyDown(KeyCode::LeftAlt)) << "pressed again after the focus came back";
}

}  // namespace
