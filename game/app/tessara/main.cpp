// Tessara: the game in a window. With SDL_VIDEODRIVER=offscreen it runs without a display, drawing
// into memory.
//
//   tessara [--frames N]
//
// --frames N quits after N frames (N >= 1); otherwise the game runs until its window closes.

#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>

#include "engine/Application.h"
#include "engine/Backend/WindowRenderer.h"
#include "engine/Player.h"
#include "engine/sdl/SdlPlatform.h"
#include "framework/app/Services/Compliance/EngineComplianceListenerService.h"
#include "framework/consent/UI/ComplianceCanvas.h"
#include "game/app/GameScene.h"
#include "game/model/Contexts.h"

namespace {

int Usage(const char* program) {
    std::fprintf(stderr, "usage: %s [--frames N]\n", program);
    return 2;
}

}  // namespace

int main(int argc, char** argv) {
    long frames = 0;
    for (int i = 1; i < argc; ++i) {
        const std::string_view arg = argv[i];
        if (arg == "--frames" && i + 1 < argc) {
            char* end = nullptr;
            frames = std::strtol(argv[++i], &end, 10);
            if (!end || *end != '\0' || frames < 1) {
                return Usage(argv[0]);
            }
        } else {
            return Usage(argv[0]);
        }
    }

    Engine::Player& player = Engine::Player::Main();
    Engine::Sdl::SdlPlatform platform;
    Engine::WindowSettings window;
    window.width = 540;
    window.height = 960;
    window.title = Engine::Application::productName();
    // SDL's offscreen video driver asks for no display: the engine's own canvas in memory is the
    // same without loading any video driver at all.
    const char* videoDriver = std::getenv("SDL_VIDEODRIVER");
    window.offscreen = videoDriver && std::string_view(videoDriver) == "offscreen";
    if (!platform.Open(player, window)) {
        return 1;
    }
    if (frames > 0) {
        Engine::Player::AddLateFrameHook([&player, frames] {
            if (player.time().frameCount >= frames) {
                Engine::Application::Quit();
            }
        });
    }
    // The engine's analytics stay off until the player's consent is known.
    Corvane::Framework::Core::App::Services::Compliance::EngineComplianceListenerService::
        DisableAutoInitialization();
    // The consent dialogs of the first start show on the compliance canvas in the game's window.
    Corvane::Framework::Services::Compliance::UI::ComplianceCanvas::RegisterTemplates();
    GameScene::Build();
    player.Run();
    platform.Close();
    // The player has quit and destroyed every object, the system tree with them: nothing holds
    // the groups and entities of the game's contexts any more.
    Contexts::sharedInstance(nullptr);
    return 0;
}
