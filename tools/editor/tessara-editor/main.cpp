// The level editor in a window: the pieces and levels of the game's data, edited on grids, and the
// edited level played on the game's rules (Alt+A starts the level of the level menu's id, Alt+S
// stops it). What it saves goes into the game's resources next to it, where the game reads it.
// With SDL_VIDEODRIVER=offscreen it runs without a display, drawing into memory.
//
//   tessara-editor [--frames N] [--screenshot FILE]
//
// --frames N quits after N frames (N >= 1); otherwise the editor runs until its window closes.
// --screenshot FILE draws offscreen (no display needed), runs N frames (60 unless --frames says
// otherwise) and writes the last one to FILE as a PNG.

#include <stdlib.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

#include "engine/Application.h"
#include "engine/Backend/Backends.h"
#include "engine/Backend/WindowRenderer.h"
#include "engine/Player.h"
#include "engine/sdl/SdlPlatform.h"
#include "game/model/Contexts.h"
#include "tools/editor/LevelEditorScene.h"

namespace {

constexpr long kScreenshotFrames = 60;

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

}  // namespace

int main(int argc, char** argv) {
    const std::optional<Options> options = Parse(argc, argv);
    if (!options) {
        PrintUsage(argv[0]);
        return 2;
    }
    if (options->screenshot) {
        // No display and no sound device.
        ::setenv("SDL_VIDEODRIVER", "offscreen", 1);
        ::setenv("SDL_AUDIODRIVER", "dummy", 0);
    }

    Engine::Player& player = Engine::Player::Main();
    Engine::Sdl::SdlPlatform platform;
    Engine::WindowSettings window;
    window.width = Corvane::Tessara::LevelEditor::LevelEditorScene::kWidth;
    window.height = Corvane::Tessara::LevelEditor::LevelEditorScene::kHeight;
    window.title = "Tessara Level Editor";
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
    Corvane::Tessara::LevelEditor::LevelEditorScene::Build();
    player.Run();
    platform.Close();
    // Every object is gone, the game's system tree with them.
    Contexts::sharedInstance(nullptr);
    if (options->screenshot && !captured) {
        std::fprintf(stderr, "%s: no screenshot was written to %s\n", argv[0], options->screenshot->c_str());
        return 1;
    }
    return 0;
}
