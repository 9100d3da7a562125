// The program tessara-editor in child processes: the arguments, and the first frames drawn
// offscreen and read back from the screenshot.

#include <SDL.h>
#include <SDL_image.h>
#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "engine/Math/Color.h"
#include "engine/sdl/SdlTexture.h"
#include "tests/support/TestSupport.h"

namespace {

namespace fs = std::filesystem;

struct ChildRun {
    int exitCode = -1;  // -1: did not exit normally
    std::string err;
};

std::string ReadAll(const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

// Runs the editor with the arguments, without a display or a sound device.
ChildRun RunEditor(const std::vector<std::string>& arguments, const fs::path& scratch) {
    std::vector<std::string> argv{TESSARA_EDITOR_PROGRAM};
    argv.insert(argv.end(), arguments.begin(), arguments.end());
    std::vector<char*> args;
    for (const std::string& a : argv) {
        args.push_back(const_cast<char*>(a.c_str()));
    }
    args.push_back(nullptr);
    const fs::path errFile = scratch / "child.err";
    ChildRun run;
    const pid_t pid = ::fork();
    if (pid == 0) {
        const int err = ::open(errFile.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        const int out = ::open("/dev/null", O_WRONLY);
        if (err < 0 || out < 0) {
            ::_exit(126);
        }
        ::dup2(out, STDOUT_FILENO);
        ::dup2(err, STDERR_FILENO);
        ::unsetenv("DISPLAY");
        ::unsetenv("WAYLAND_DISPLAY");
        ::setenv("SDL_AUDIODRIVER", "dummy", 1);
        ::execv(args[0], args.data());
        ::_exit(127);
    }
    int status = 0;
    if (pid < 0 || ::waitpid(pid, &status, 0) != pid) {
        return run;
    }
    run.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    run.err = ReadAll(errFile);
    return run;
}

// The pixel at a column and a row from the top of a PNG.
Engine::Color32 PixelAt(SDL_Surface* surface, int column, int row) {
    const auto* p = static_cast<const std::uint8_t*>(surface->pixels) + row * surface->pitch + column * 4;
    return {p[0], p[1], p[2], p[3]};
}

bool Near(Engine::Color32 a, Engine::Color32 b) {
    constexpr int kTolerance = 3;
    return std::abs(a.r - b.r) <= kTolerance && std::abs(a.g - b.g) <= kTolerance &&
           std::abs(a.b - b.b) <= kTolerance;
}

TEST(EditorProgramTest, WrongArgumentsFailWithTheUsage) {
    TestSupport::TempDir dir;
    for (const std::vector<std::string>& args : std::vector<std::vector<std::string>>{
             {"--frames"}, {"--frames", "0"}, {"--frames", "x"}, {"--screenshot"}, {"--what"}}) {
        const ChildRun run = RunEditor(args, dir.Path());
        EXPECT_EQ(run.exitCode, 2) << args[0];
        EXPECT_NE(run.err.find("usage: "), std::string::npos) << run.err;
    }
}

std::string Text(Engine::Color32 c) {
    return "(" + std::to_string(c.r) + ", " + std::to_string(c.g) + ", " + std::to_string(c.b) + ")";
}

// The editor opens on the level editor menu with its empty 10 x 10 grid, under the main menu's
// bar: already the first frame drawn shows them.
TEST(EditorProgramTest, TheFirstFramesShowTheLevelGridWithItsMenu) {
    TestSupport::TempDir dir;
    const Engine::Color32 backdrop{30, 32, 40, 255};  // the camera's background
    const Engine::Color32 cell{140, 145, 153, 255};   // an empty grid cell
    for (const char* frames : {"1", "20"}) {
        SCOPED_TRACE(std::string("frames ") + frames);
        const fs::path png = dir.Path() / (std::string("editor-") + frames + ".png");
        const ChildRun run = RunEditor({"--screenshot", png.string(), "--frames", frames}, dir.Path());
        ASSERT_EQ(run.exitCode, 0) << run.err;
        Engine::Sdl::SurfacePtr loaded(IMG_Load(png.c_str()));
        ASSERT_TRUE(loaded) << IMG_GetError();
        Engine::Sdl::SurfacePtr picture(SDL_ConvertSurfaceFormat(loaded.get(), SDL_PIXELFORMAT_RGBA32, 0));
        ASSERT_TRUE(picture);
        ASSERT_EQ(picture->w, 1280);
        ASSERT_EQ(picture->h, 800);

        // The grid is framed on the screen's middle: the camera at its centre, 11 world units
        // above and below it, one unit a cell.
        constexpr float kPixelsPerCell = 800.0f / 22.0f;
        int cells = 0;
        for (int x = 0; x < 10; ++x) {
            for (int y = 0; y < 10; ++y) {
                const int column = static_cast<int>(640.0f + (static_cast<float>(x) - 4.5f) * kPixelsPerCell);
                const int row = static_cast<int>(400.0f - (static_cast<float>(y) - 4.5f) * kPixelsPerCell);
                const Engine::Color32 got = PixelAt(picture.get(), column, row);
                EXPECT_TRUE(Near(got, cell)) << "cell " << x << ", " << y << ": " << Text(got);
                cells += Near(got, cell) ? 1 : 0;
            }
        }
        EXPECT_EQ(cells, 100);
        // Bare background around the grid, clear of the palette and the panels.
        for (const auto& [column, row] :
             {std::pair{300, 400}, std::pair{900, 400}, std::pair{640, 150}, std::pair{640, 650}}) {
            const Engine::Color32 got = PixelAt(picture.get(), column, row);
            EXPECT_TRUE(Near(got, backdrop)) << column << ", " << row << ": " << Text(got);
        }
        // The level menu's panel in the right column, between its buttons, and the main menu's
        // bar along the bottom.
        for (const auto& [column, row] : {std::pair{1140, 588}, std::pair{1200, 780}}) {
            const Engine::Color32 got = PixelAt(picture.get(), column, row);
            EXPECT_FALSE(Near(got, backdrop)) << column << ", " << row << ": " << Text(got);
            EXPECT_FALSE(Near(got, cell)) << column << ", " << row << ": " << Text(got);
        }
    }
}

}  // namespace
