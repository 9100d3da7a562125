/*
 * Turns SDL's events into calls on an input sink, while typed text and Backspace edits go straight
 * to the focused input field. Pump first brings SDL's text input in line with the focus, then
 * drains the queue through Translate. The pump remembers the held mouse button, fingers and keys,
 * so that a Down is not reported twice and an Up only follows a Down. When the window is minimised
 * or loses the focus, LiftAll uses that memory to send the missing Ups, and Report folds both
 * window states into one pause.
 */
#include "engine/sdl/SdlInputPump.h"

#include <algorithm>
#include <cstring>
#include <string>

#include "engine/Debug.h"
#include "engine/Player.h"
#include "engine/Screen.h"
#include "engine/UI/InputField.h"

namespace Engine::Sdl {

namespace {

// In a window 600 pixels high, row 0 gives y = 599.5 and row 599 gives y = 0.5.
Vector2 MouseToScreen(int x, int y) {
    return {static_cast<float>(x) + 0.5f, static_cast<float>(Screen::height() - y) - 0.5f};
}

// Touches come as fractions of the window, so no half pixel is added: (0.25, 0.25) in 800 x 600
// gives (200, 450).
Vector2 TouchToScreen(float u, float v) {
    return {u * static_cast<float>(Screen::width()), (1.0f - v) * static_cast<float>(Screen::height())};
}

}  // namespace

bool SdlInputPump::Open() {
    std::string error;
    if (!subsystem_.Start(SDL_INIT_EVENTS, error)) {
        Debug::LogError("The input cannot start SDL's event queue: " + error);
        return false;
    }
    // SDL starts its text input with the video; it runs only while a field is focused.
    SDL_StopTextInput();
    // Matches the stop above, so that the first Pump starts text input if a field is already
    // focused.
    textInput_ = false;
    return true;
}

void SdlInputPump::Close() {
    // Text input must be stopped before the subsystem is, and SDL is left alone if the pump is not
    // open. What was held is then forgotten without any Up, as there is no sink here to tell.
    if (textInput_ && isOpen()) {
        SDL_StopTextInput();
    }
    textInput_ = false;
    subsystem_.Stop();
    mouseDown_ = false;
    touches_.clear();
    keysDown_.reset();
    minimized_ = false;
    focused_ = true;
    paused_ = false;
}

void SdlInputPump::Pump(InputSink& sink) {
    if (!isOpen()) {
        return;
    }
    // SDL queues typed text only while its text input runs, so this goes before the polling. A
    // focus change caused by an event in the loop takes effect at the next Pump.
    FollowFocus();
    SDL_Event event;
    while (SDL_PollEvent(&event) != 0) {
        Translate(event, sink);
    }
}

void SdlInputPump::Translate(const SDL_Event& event, InputSink& sink) {
    switch (event.type) {
        case SDL_MOUSEBUTTONDOWN:
            if (event.button.which != SDL_TOUCH_MOUSEID && event.button.button == SDL_BUTTON_LEFT) {
                mousePosition_ = MouseToScreen(event.button.x, event.button.y);
                // A second press without a release between them becomes a Move, so finger 0 does
                // not go down twice.
                sink.Pointer({mouseDown_ ? PointerPhase::Move : PointerPhase::Down, 0, mousePosition_});
                mouseDown_ = true;
            }
            break;
        case SDL_MOUSEMOTION:
            if (event.motion.which != SDL_TOUCH_MOUSEID && mouseDown_) {
                mousePosition_ = MouseToScreen(event.motion.x, event.motion.y);
                sink.Pointer({PointerPhase::Move, 0, mousePosition_});
            }
            break;
        case SDL_MOUSEBUTTONUP:
            // After LiftAll has sent the Up, the real release finds mouseDown_ false and is
            // dropped.
            if (event.button.which != SDL_TOUCH_MOUSEID && event.button.button == SDL_BUTTON_LEFT &&
                mouseDown_) {
                mousePosition_ = MouseToScreen(event.button.x, event.button.y);
                sink.Pointer({PointerPhase::Up, 0, mousePosition_});
                mouseDown_ = false;
            }
            break;
        case SDL_FINGERDOWN:
        case SDL_FINGERMOTION:
        case SDL_FINGERUP:
            if (event.tfinger.touchId != SDL_MOUSE_TOUCHID) {
                Touch(event.tfinger, sink);
            }
            break;
        case SDL_WINDOWEVENT:
            WindowEvent(event.window, sink);
            break;
        case SDL_TEXTINPUT:
            if (InputField* field = InputField::focused(Player::Current())) {
                // The length is bounded by the event's fixed array, even if no terminator is found
                // in it.
                field->AppendText({event.text.text, ::strnlen(event.text.text, sizeof event.text.text)});
            }
            break;
        case SDL_KEYDOWN:
            // Handled apart from Key, which drops repeats: a held Backspace goes on deleting,
            // while the sink gets a single Down.
            if (event.key.keysym.sym == SDLK_BACKSPACE) {
                if (InputField* field = InputField::focused(Player::Current())) {
                    field->Backspace();
                }
            }
            Key(event.key, sink);
            break;
        case SDL_KEYUP:
            Key(event.key, sink);
            break;
        case SDL_QUIT:
            sink.Quit();
            break;
        default:
            break;
    }
}

KeyCode SdlInputPump::KeyFor(SDL_Keycode key) {
    // Relies on both enumerations running without gaps over letters, digits and function keys:
    // SDLK_c is 2 past SDLK_a, so it becomes the key 2 past KeyCode::A.
    auto offset = [](KeyCode first, SDL_Keycode steps) {
        return static_cast<KeyCode>(static_cast<int>(first) + static_cast<int>(steps));
    };
    if (key >= SDLK_a && key <= SDLK_z) {
        return offset(KeyCode::A, key - SDLK_a);
    }
    if (key >= SDLK_0 && key <= SDLK_9) {
        return offset(KeyCode::Alpha0, key - SDLK_0);
    }
    if (key >= SDLK_F1 && key <= SDLK_F12) {
        return offset(KeyCode::F1, key - SDLK_F1);
    }
    switch (key) {
        case SDLK_ESCAPE:
            return KeyCode::Escape;
        case SDLK_BACKQUOTE:
            return KeyCode::BackQuote;
        case SDLK_RETURN:
            return KeyCode::Return;
        case SDLK_SPACE:
            return KeyCode::Space;
        case SDLK_TAB:
            return KeyCode::Tab;
        case SDLK_BACKSPACE:
            return KeyCode::Backspace;
        case SDLK_LALT:
            return KeyCode::LeftAlt;
        case SDLK_RALT:
            return KeyCode::RightAlt;
        case SDLK_LSHIFT:
            return KeyCode::LeftShift;
        case SDLK_RSHIFT:
            return KeyCode::RightShift;
        case SDLK_LCTRL:
            return KeyCode::LeftControl;
        case SDLK_RCTRL:
            return KeyCode::RightControl;
        default:
            return KeyCode::None;
    }
}

void SdlInputPump::Key(const SDL_KeyboardEvent& event, InputSink& sink) {
    const KeyCode key = KeyFor(event.keysym.sym);
    if (key == KeyCode::None) {
        return;
    }
    // The key's value is its index in keysDown_, which has KeyCode::Count bits; operator[] does
    // not check the range.
    const auto bit = static_cast<std::size_t>(key);
    if (event.type == SDL_KEYDOWN) {
        // The repeat test also matters after LiftAll: repeats of a key still held do not press it
        // again.
        if (event.repeat == 0 && !keysDown_[bit]) {
            keysDown_[bit] = true;
            sink.Key({KeyPhase::Down, key});
        }
    } else if (keysDown_[bit]) {
        keysDown_[bit] = false;
        sink.Key({KeyPhase::Up, key});
    }
}

void SdlInputPump::FollowFocus() {
    const bool wanted = InputField::focused(Player::Current()) != nullptr;
    if (wanted != textInput_) {
        if (wanted) {
            SDL_StartTextInput();
        } else {
            SDL_StopTextInput();
        }
        textInput_ = wanted;
    }
}

void SdlInputPump::Touch(const SDL_TouchFingerEvent& event, InputSink& sink) {
    auto it = std::find_if(touches_.begin(), touches_.end(),
                           [&](const TouchFinger& f) { return f.id == event.fingerId; });
    const Vector2 position = TouchToScreen(event.x, event.y);
    if (event.type == SDL_FINGERDOWN && it == touches_.end()) {
        // Numbers start at 1 because 0 is the mouse. With fingers 1 and 3 down, the next one gets
        // 2; a finger keeps its number until it lifts.
        int index = 1;
        while (std::any_of(touches_.begin(), touches_.end(),
                           [index](const TouchFinger& f) { return f.index == index; })) {
            ++index;
        }
        touches_.push_back({event.fingerId, index, position});
        sink.Pointer({PointerPhase::Down, index, position});
        return;
    }
    // Fingers that LiftAll has lifted end here too: they stay ignored until they touch anew.
    if (it == touches_.end()) {
        return;  // a finger that went down before the pump was listening
    }
    // Kept for LiftAll, which has no event to take a position from. A repeated down of a known
    // finger also gets here and is reported as a Move.
    it->position = position;
    if (event.type == SDL_FINGERUP) {
        // The sink is told before the erase, which invalidates the iterator.
        sink.Pointer({PointerPhase::Up, it->index, position});
        touches_.erase(it);
    } else {
        sink.Pointer({PointerPhase::Move, it->index, position});
    }
}

void SdlInputPump::WindowEvent(const SDL_WindowEvent& event, InputSink& sink) {
    switch (event.event) {
        case SDL_WINDOWEVENT_MINIMIZED:
            minimized_ = true;
            // The Ups go out before the pause is reported, so the sink has nothing held down when
            // it pauses.
            LiftAll(sink);
            Report(sink);
            break;
        case SDL_WINDOWEVENT_RESTORED:
        case SDL_WINDOWEVENT_MAXIMIZED:
            // Only the minimised state is cleared: a window restored without the focus stays
            // paused until the focus comes too.
            minimized_ = false;
            Report(sink);
            break;
        case SDL_WINDOWEVENT_FOCUS_LOST:
            focused_ = false;
            LiftAll(sink);
            Report(sink);
            break;
        case SDL_WINDOWEVENT_FOCUS_GAINED:
            focused_ = true;
            Report(sink);
            break;
        // SDL sends this for every change of size, and a resize by the user brings
        // SDL_WINDOWEVENT_RESIZED as well; handling both would report one change twice.
        case SDL_WINDOWEVENT_SIZE_CHANGED:
            sink.Resize(event.data1, event.data2);
            break;
        case SDL_WINDOWEVENT_CLOSE:
            sink.Quit();
            break;
        default:
            break;
    }
}

void SdlInputPump::LiftAll(InputSink& sink) {
    if (mouseDown_) {
        // The window event carries no position, so the finger is lifted where it was last seen.
        sink.Pointer({PointerPhase::Up, 0, mousePosition_});
        mouseDown_ = false;
    }
    for (const TouchFinger& f : touches_) {
        sink.Pointer({PointerPhase::Up, f.index, f.position});
    }
    touches_.clear();
    // The reverse of Key: each set bit's index is turned back into its KeyCode.
    for (std::size_t bit = 0; bit < keysDown_.size(); ++bit) {
        if (keysDown_[bit]) {
            sink.Key({KeyPhase::Up, static_cast<KeyCode>(bit)});
        }
    }
    keysDown_.reset();
}

void SdlInputPump::Report(InputSink& sink) {
    // Minimising often brings a focus loss too: the first of the two events pauses and the second
    // changes nothing. Both states must be undone before the sink hears of a resume.
    const bool paused = minimized_ || !focused_;
    if (paused != paused_) {
        // Set before the call, so paused() already gives the new state if the sink asks.
        paused_ = paused;
        sink.Pause(paused);
    }
}

}  // namespace Engine::Sdl
