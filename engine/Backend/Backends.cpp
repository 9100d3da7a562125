/*
 * Holds one slot per back end for the whole process and fills an empty slot with its headless
 * version on first use, so callers get a reference without a null check. AttachTo ties a player to
 * the slots through a late frame hook, and InputSink carries what the pump reads to that player or
 * to Screen. The hook looks the slots up anew in each frame, so a back end set later takes effect
 * without attaching again.
 */
#include "engine/Backend/Backends.h"

#include <utility>

#include "base/Reset.h"
#include "engine/CallbackGuard.h"
#include "engine/Debug.h"
#include "engine/Input/KeyboardState.h"
#include "engine/Input/TouchState.h"
#include "engine/Player.h"
#include "engine/Screen.h"

namespace Engine {

namespace {

struct Current {
    std::shared_ptr<IWindowRenderer> window;
    std::shared_ptr<IAudioOutput> audio;
    std::shared_ptr<IInputPump> input;
    std::shared_ptr<IScreenshotWriter> screenshots;
};

// Built on the first call, so it can be used during static initialisation whatever the order of
// the source files.
Current& TheBackends() {
    static Current current;
    return current;
}

// Initialised for its side effect: it registers a callback that empties all four slots, after
// which the getters start again with headless back ends.
const bool kReset = Base::RegisterReset("Engine.Backends", [] { TheBackends() = Current{}; });

// The slot shares ownership of the object, so a returned reference can dangle once another back
// end is set; fetch it again instead of keeping it.
template <class Interface, class Headless>
Interface& Get(std::shared_ptr<Interface>& slot) {
    if (!slot) {
        slot = std::make_shared<Headless>();
    }
    return *slot;
}

}  // namespace

// Sets the screen size even without a window, since the cameras' aspect and pixel scale are
// computed from it.
bool HeadlessWindowRenderer::Open(const WindowSettings& settings) {
    Screen::SetSize(settings.width, settings.height);
    open_ = true;
    return true;
}

bool HeadlessScreenshotWriter::Capture(const std::filesystem::path& pngFile) {
    Debug::LogWarning("No screenshot written to " + pngFile.string() + ": a headless frame draws nothing");
    return false;
}

void InputSink::Pointer(const PointerEvent& event) {
    player_.Extension<detail::TouchState>().Enqueue(event);
}

void InputSink::Key(const KeyEvent& event) {
    player_.Extension<detail::KeyboardState>().Enqueue(event);
}

void InputSink::Pause(bool paused) {
    player_.Pause(paused);
}

void InputSink::Quit() {
    player_.Quit();
}

void InputSink::Resize(int width, int height) {
    Screen::SetSize(width, height);
}

IWindowRenderer& Backends::window() {
    return Get<IWindowRenderer, HeadlessWindowRenderer>(TheBackends().window);
}
void Backends::window(std::shared_ptr<IWindowRenderer> value) {
    TheBackends().window = std::move(value);
}
IAudioOutput& Backends::audio() {
    return Get<IAudioOutput, SilentAudioOutput>(TheBackends().audio);
}
void Backends::audio(std::shared_ptr<IAudioOutput> value) {
    TheBackends().audio = std::move(value);
}
IInputPump& Backends::input() {
    return Get<IInputPump, HeadlessInputPump>(TheBackends().input);
}
void Backends::input(std::shared_ptr<IInputPump> value) {
    TheBackends().input = std::move(value);
}
IScreenshotWriter& Backends::screenshots() {
    return Get<IScreenshotWriter, HeadlessScreenshotWriter>(TheBackends().screenshots);
}
void Backends::screenshots(std::shared_ptr<IScreenshotWriter> value) {
    TheBackends().screenshots = std::move(value);
}

namespace {

// The late frame hook of one player that drives the back ends.
class BackendHook final : public detail::PlayerExtension {
public:
    // Constructing the extension is what installs the hook, so AttachTo only has to ask the player
    // for it.
    explicit BackendHook(Player& player) {
        Player* p = &player;
        AddLateHook(player, [p] {
            // Each step inside a boundary of its own: input still comes when a frame fails to draw.
            CallbackGuard::Run("rendering the frame", [p] { Backends::window().RenderFrame(*p); });
            CallbackGuard::Run("pumping the input", [p] {
                // The sink lives for this one call; a pump must not keep a reference to it.
                InputSink sink(*p);
                Backends::input().Pump(sink);
            });
        });
    }
};

}  // namespace

void Backends::AttachTo(Player& player) {
    player.Extension<BackendHook>();
}

}  // namespace Engine
