/*
 * Takes a desktop program from its command line to its exit code. Run parses the options, opens
 * the platform on the main player, builds the scene and hands control to the player's loop; a late
 * frame hook watches the frame count, takes the screenshot and asks the application to quit. Order
 * matters: the driver variables must be in the environment before the window settings are made and
 * the platform opens, and the hook must be gone before the locals it refers to.
 */
#include "engine/sdl/ProgramRunner.h"

#include <stdlib.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <string_view>
#include <system_error>

#include "engine/Application.h"
#include "engine/Backend/Backends.h"
#include "engine/Backend/WindowRenderer.h"
#include "engine/Player.h"
#include "engine/sdl/SdlPlatform.h"

namespace Engine::Sdl {

namespace {

void PrintUsage(const char* program) {
    std::fprintf(stderr, "usage: %s [--frames N] [--screenshot FILE]\n", program);
}

// Whether the screenshot can be written where asked: an existing folder we may write into, and
// no folder of that name.
bool CheckWritable(const std::filesystem::path& file, const char* program) {
    // The overloads with an error code do not throw; a failed lookup simply counts as no folder
    // here.
    std::error_code error;
    if (std::filesystem::is_directory(file, error)) {
        std::fprintf(stderr, "%s: cannot write the screenshot to %s: it is a folder\n", program,
                     file.c_str());
        return false;
    }
    // A bare name such as shot.png has no parent path, so the current folder is checked.
    const std::filesystem::path folder = file.has_parent_path() ? file.parent_path() : ".";
    if (!std::filesystem::is_directory(folder, error)) {
        std::fprintf(stderr, "%s: cannot write the screenshot to %s: the folder %s does not exist\n", program,
                     file.c_str(), folder.c_str());
        return false;
    }
    // A new file needs only a writable folder; one that exists must be writable itself, since it
    // gets overwritten.
    if (::access(folder.c_str(), W_OK) != 0 ||
        (std::filesystem::exists(file, error) && ::access(file.c_str(), W_OK) != 0)) {
        std::fprintf(stderr, "%s: cannot write the screenshot to %s: permission denied\n", program,
                     file.c_str());
        return false;
    }
    return true;
}

}  // namespace

std::optional<ProgramRunner::Options> ProgramRunner::Parse(int argc, const char* const* argv,
                                                           long screenshotFrames, std::string& error) {
    Options options;
    // A repeated option replaces the value given before it.
    for (int i = 1; i < argc; ++i) {
        const std::string_view arg = argv[i];
        if (arg == "--frames") {
            if (i + 1 >= argc) {
                error = "--frames needs a number of frames";
                return std::nullopt;
            }
            const char* text = argv[++i];
            char* end = nullptr;
            // strtol sets errno on overflow but does not clear it, so an old ERANGE would reject a
            // good number.
            errno = 0;
            const long frames = std::strtol(text, &end, 10);
            // "abc" leaves end at the start, "10x" leaves it at the x, and "0" or "-5" fail the
            // lower limit.
            if (end == text || *end != '\0' || errno == ERANGE || frames < 1) {
                error = std::string("--frames needs a whole number of at least 1, not \"") + text + "\"";
                return std::nullopt;
            }
            options.frames = frames;
        } else if (arg == "--screenshot") {
            if (i + 1 >= argc || argv[i + 1][0] == '\0') {
                error = "--screenshot needs the PNG file to write";
                return std::nullopt;
            }
            options.screenshot = std::filesystem::path(argv[++i]);
        } else {
            error = std::string("unknown argument \"") + argv[i] + "\"";
            return std::nullopt;
        }
    }
    // Done after the loop so that the options may come in either order. Here 0 can only mean that
    // --frames was absent, as the parser refuses it as a value.
    if (options.screenshot && options.frames == 0) {
        options.frames = screenshotFrames;
    }
    return options;
}

int ProgramRunner::Run(int argc, char** argv, const Program& program) {
    std::string error;
    const std::optional<Options> options = Parse(argc, argv, program.screenshotFrames, error);
    if (!options) {
        std::fprintf(stderr, "%s: %s\n", argv[0], error.c_str());
        PrintUsage(argv[0]);
        return 2;
    }
    if (options->screenshot) {
        if (program.checkScreenshotPlaceFirst && !CheckWritable(*options->screenshot, argv[0])) {
            return 1;
        }
        // No display and, unless asked for, no sound device.
        ::setenv("SDL_VIDEODRIVER", "offscreen", 1);
        ::setenv("SDL_AUDIODRIVER", "dummy", 0);
    }

    Player& player = Player::Main();
    SdlPlatform platform;
    WindowSettings window;
    window.width = program.width;
    window.height = program.height;
    window.title = program.title;
    // SDL's offscreen video driver asks for no display: the engine's own canvas in memory is the
    // same without loading any video driver at all.
    const char* videoDriver = std::getenv("SDL_VIDEODRIVER");
    // getenv returns null for an unset variable, which string_view must not be given. A user who
    // sets the variable gets the canvas in memory without asking for a screenshot too.
    window.offscreen = videoDriver && std::string_view(videoDriver) == "offscreen";
    if (!platform.Open(player, window)) {
        return 1;
    }
    bool captured = false;
    std::optional<Base::HandlerId> quitHook;
    if (options->frames > 0) {
        // Late hooks run in the order added: the frame has been drawn when this one runs.
        const long frames = options->frames;
        const std::optional<std::filesystem::path> screenshot = options->screenshot;
        // captured is taken by reference so that the result reaches the exit code below; the frame
        // count and path are copied.
        quitHook = Player::AddLateFrameHook([&player, &captured, frames, screenshot] {
            // With --frames 3 the hook does nothing while the count is below 3 and acts once it
            // gets there.
            if (player.time().frameCount < frames) {
                return;
            }
            if (screenshot) {
                captured = Backends::screenshots().Capture(*screenshot);
            }
            Application::Quit();
        });
    }
    if (program.buildScene) {
        program.buildScene();
    }
    player.Run();
    if (quitHook) {
        // The hook holds this call's locals: it goes with them (whether it was still there or not).
        (void)Player::RemoveLateFrameHook(*quitHook);
    }
    platform.Close();
    // Runs even if the screenshot failed, since that is checked afterwards.
    if (program.afterRun) {
        program.afterRun();
    }
    // Also true when the loop ended before the hook reached its frame, so an early quit gives exit
    // code 1 as well.
    if (options->screenshot && !captured) {
        std::fprintf(stderr, "%s: no screenshot was written to %s\n", argv[0], options->screenshot->c_str());
        return 1;
    }
    return 0;
}

}  // namespace Engine::Sdl
