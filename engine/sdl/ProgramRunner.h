#pragma once

#include <filesystem>
#include <functional>
#include <optional>
#include <string>

namespace Engine::Sdl {

// What a desktop program of the engine has in common: its options, its SDL window (or, with
// SDL_VIDEODRIVER=offscreen, a canvas in memory), the frame loop and the screenshot at its end.
//
//   program [--frames N] [--screenshot FILE]
//
// --frames N quits after N frames (N >= 1); otherwise the program runs until its window closes.
// --screenshot FILE draws offscreen (no display needed, no sound device unless one is asked for),
// runs the program's screenshot frames unless --frames says otherwise, and writes the last frame
// to FILE as a PNG.
//
// Exit codes: 2 for wrong options (a message and the usage line on the standard error), 1 when
// the window does not open or no screenshot was written, else 0.
class ProgramRunner {
public:
    struct Options {
        long frames = 0;  // 0: until the window closes
        std::optional<std::filesystem::path> screenshot;
    };

    // What differs between programs.
    struct Program {
        std::string title;
        int width = 0;
        int height = 0;
        // The frames a screenshot is taken after when --frames is not given.
        long screenshotFrames = 60;
        // Whether the screenshot's place is checked before the program runs (an existing folder
        // that may be written, no folder of the file's name), so that a wrong path fails at once.
        bool checkScreenshotPlaceFirst = false;
        // Builds the program's scene on the main player, once its window is open.
        std::function<void()> buildScene;
        // Runs after the player has quit and the window has closed.
        std::function<void()> afterRun;
    };

    // The options of the arguments after the program's name; nothing for wrong ones, with the
    // message (without the program's name) in error.
    [[nodiscard]] static std::optional<Options> Parse(int argc, const char* const* argv,
                                                      long screenshotFrames, std::string& error);

    // Runs the program with the arguments of main; its exit code.
    [[nodiscard]] static int Run(int argc, char** argv, const Program& program);
};

}  // namespace Engine::Sdl
