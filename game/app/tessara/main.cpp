// Tessara: the game in a window. With SDL_VIDEODRIVER=offscreen it runs without a display, drawing
// into memory.
//
//   tessara [--frames N] [--screenshot FILE]
//
// --frames N quits after N frames (N >= 1); otherwise the game runs until its window closes.
// --screenshot FILE draws offscreen (no display needed), runs N frames (120 unless --frames says
// otherwise) and writes the last one to FILE as a PNG.

#include <stdlib.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <system_error>

#include "engine/Application.h"
#include "engine/Backend/Backends.h"
#include "engine/Backend/WindowRenderer.h"
#include "engine/Player.h"
#include "engine/sdl/SdlPlatform.h"
#include "framework/app/Services/Compliance/EngineComplianceListenerService.h"
#include "framework/consent/UI/ComplianceCanvas.h"
#include "game/app/GameScene.h"
#include "game/debug/DebugConsole.h"
#include "game/model/Contexts.h"

namespace {

constexpr long kScreenshotFrames = 120;

struct Options {
    long frames = 0;  // 0: until the window closes
    std::optional<std::filesystem::path> screenshot;
};

void PrintUsage(const char* program) {
    std::fprintf(stderr, "usage: %s [--frames N] [--screenshot FILE]\n", program);
}

// The options, or nothing after a message on the standard error.
std::optional<Options> Parse(int argc, char** argv) {
    Options options;
    for (int i = 1; i < argc; ++i) {
        const std::string_view arg = argv[i];
        if (arg == "--frames") {
            if (i + 1 >= argc) {
                std::fprintf(stderr, "%s: --frames needs a number of frames\n", argv[0]);
                return std::nullopt;
            }
            const char* text = argv[++i];
            char* end = nullptr;
            errno = 0;
            const long frames = std::strtol(text, &end, 10);
            if (end == text || *end != '\0' || errno == ERANGE || frames < 1) {
                std::fprintf(stderr, "%s: --frames needs a whole number of at least 1, not \"%s\"\n", argv[0],
                             text);
                return std::nullopt;
            }
            options.frames = frames;
        } else if (arg == "--screenshot") {
            if (i + 1 >= argc || argv[i + 1][0] == '\0') {
                std::fprintf(stderr, "%s: --screenshot needs the PNG file to write\n", argv[0]);
                return std::nullopt;
            }
            options.screenshot = std::filesystem::path(argv[++i]);
        } else {
            std::fprintf(stderr, "%s: unknown argument \"%s\"\n", argv[0], argv[i]);
            return std::nullopt;
        }
    }
    if (options.screenshot && options.frames == 0) {
        options.frames = kScreenshotFrames;
    }
    return options;
}

// Whether the screenshot can be written where asked: an existing folder we may write into, and
// no folder of that name. Checked before the game runs, so that a wrong path fails at once.
bool CheckWritable(const std::filesystem::path& file, const char* program) {
    std::error_code error;
    if (std::filesystem::is_directory(file, error)) {
        std::fprintf(stderr, "%s: cannot write the screenshot to %s: it is a folder\n", program,
                     file.c_str());
        return false;
    }
    const std::filesystem::path folder = file.has_parent_path() ? file.parent_path() : ".";
    if (!std::filesystem::is_directory(folder, error)) {
        std::fprintf(stderr, "%s: cannot write the screenshot to %s: the folder %s does not exist\n", program,
                     file.c_str(), folder.c_str());
        return false;
    }
    if (::access(folder.c_str(), W_OK) != 0 ||
        (std::filesystem::exists(file, error) && ::access(file.c_str(), W_OK) != 0)) {
        std::fprintf(stderr, "%s: cannot write the screenshot to %s: permission denied\n", program,
                     file.c_str());
        return false;
    }
    return true;
}

}  // namespace

int main(int argc, char** argv) {
    const std::optional<Options> options = Parse(argc, argv);
    if (!options) {
        PrintUsage(argv[0]);
        return 2;
    }
    if (options->screenshot) {
        if (!CheckWritable(*options->screenshot, argv[0])) {
            return 1;
        }
        // No display and, unless asked for, no sound device.
        ::setenv("SDL_VIDEODRIVER", "offscreen", 1);
        ::setenv("SDL_AUDIODRIVER", "dummy", 0);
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
    bool captured = false;
    if (options->frames > 0) {
        // Late hooks run in the order added: the frame has been drawn when this one runs.
        const long frames = options->frames;
        const std::optional<std::filesystem::path> screenshot = options->screenshot;
        Engine::Player::AddLateFrameHook([&player, &captured, frames, screenshot] {
            if (player.time().frameCount < frames) {
                return;
            }
            if (screenshot) {
                captured = Engine::Backends::screenshots().Capture(*screenshot);
            }
            Engine::Application::Quit();
        });
    }
    // The engine's analytics stay off until the player's consent is known.
    Corvane::Framework::Core::App::Services::Compliance::EngineComplianceListenerService::
        DisableAutoInitialization();
    // The consent dialogs of the first start show on the compliance canvas in the game's window.
    Corvane::Framework::Services::Compliance::UI::ComplianceCanvas::RegisterTemplates();
    GameScene::Build();
#ifndef NDEBUG
    // Testers' options over the game window, hidden until opened.
    DebugConsole::Create();
#endif
    player.Run();
    platform.Close();
    // The player has quit and destroyed every object, the system tree with them: nothing holds
    // the groups and entities of the game's contexts any more.
    Contexts::sharedInstance(nullptr);
    if (options->screenshot && !captured) {
        std::fprintf(stderr, "%s: no screenshot was written to %s\n", argv[0], options->screenshot->c_str());
        return 1;
    }
    return 0;
}
