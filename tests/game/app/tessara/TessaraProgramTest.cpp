// The program tessara and scripts/play as a player runs them, in child processes: the arguments,
// the offscreen screenshot (read back and compared, cell by cell, with the board the game's model
// lays out), and the play script on a machine without a display.

#include <SDL.h>
#include <SDL_image.h>
#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/Camera.h"
#include "engine/Math/Color.h"
#include "engine/sdl/SdlTexture.h"
#include "framework/consent/ComplianceService.h"
#include "framework/tutorial/ShadeMaskController.h"
#include "game/model/Game/GameContext.h"
#include "game/rules/Constants.h"
#include "game/rules/IMain.h"
#include "game/rules/Services/GameServices.h"
#include "game/rules/Services/ThemeDataService.h"
#include "tests/game/support/GameHarness.h"
#include "tests/support/TestSupport.h"

extern char** environ;

namespace {

namespace fs = std::filesystem;
using ::testing::HasSubstr;

struct ChildRun {
    int exitCode = -1;  // -1: did not exit normally
    std::string out;
    std::string err;
};

std::string ReadAll(const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

// Runs the program with this process's environment changed as given ("" unsets a variable),
// from the folder cwd; its output goes through files of the folder scratch.
ChildRun RunChild(const std::vector<std::string>& argv, const std::map<std::string, std::string>& env,
                  const fs::path& scratch, const fs::path& cwd) {
    std::vector<std::string> environment;
    for (char** e = environ; *e; ++e) {
        const std::string entry = *e;
        const std::string name = entry.substr(0, entry.find('='));
        if (!env.contains(name)) {
            environment.push_back(entry);
        }
    }
    for (const auto& [name, value] : env) {
        if (!value.empty()) {
            environment.push_back(name + "=" + value);
        }
    }
    std::vector<char*> args;
    for (const std::string& a : argv) {
        args.push_back(const_cast<char*>(a.c_str()));
    }
    args.push_back(nullptr);
    std::vector<char*> envp;
    for (const std::string& e : environment) {
        envp.push_back(const_cast<char*>(e.c_str()));
    }
    envp.push_back(nullptr);
    const fs::path outFile = scratch / "child.out";
    const fs::path errFile = scratch / "child.err";

    ChildRun run;
    const pid_t pid = ::fork();
    if (pid == 0) {
        const int out = ::open(outFile.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        const int err = ::open(errFile.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        if (out < 0 || err < 0 || ::chdir(cwd.c_str()) != 0) {
            ::_exit(126);
        }
        ::dup2(out, STDOUT_FILENO);
        ::dup2(err, STDERR_FILENO);
        ::execve(args[0], args.data(), envp.data());
        ::_exit(127);
    }
    int status = 0;
    if (pid < 0 || ::waitpid(pid, &status, 0) != pid) {
        return run;
    }
    run.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    run.out = ReadAll(outFile);
    run.err = ReadAll(errFile);
    return run;
}

// The program's environment in the tests: no display, no sound device, a data folder of the
// test's own, no deployment settings.
std::map<std::string, std::string> ProgramEnvironment(const fs::path& folder) {
    return {{"DISPLAY", ""},
            {"WAYLAND_DISPLAY", ""},
            {"SDL_VIDEODRIVER", ""},
            {"SDL_AUDIODRIVER", "dummy"},
            {"TESSARA_DATA_DIR", (folder / "data").string()},
            {"TESSARA_DEPLOYMENT_SETTINGS", (folder / "no-deployment.json").string()}};
}

class TessaraProgramTest : public ::testing::Test {
protected:
    ChildRun Tessara(const std::vector<std::string>& args) {
        std::vector<std::string> argv{TESSARA_PROGRAM};
        argv.insert(argv.end(), args.begin(), args.end());
        return RunChild(argv, ProgramEnvironment(dir.Path()), dir.Path(), dir.Path());
    }

    TestSupport::TempDir dir;
};

TEST_F(TessaraProgramTest, WrongArgumentsAndUnwritableScreenshotsFailWithAMessage) {
    fs::create_directory(dir.Path() / "folder");
    struct Case {
        std::vector<std::string> args;
        int exitCode;
        std::string message;
    };
    const Case cases[] = {
        {{"--frames"}, 2, "--frames needs a number of frames"},
        {{"--frames", "0"}, 2, "a whole number of at least 1, not \"0\""},
        {{"--frames", "-3"}, 2, "not \"-3\""},
        {{"--frames", "12x"}, 2, "not \"12x\""},
        {{"--frames", "99999999999999999999999"}, 2, "not \"99999999999999999999999\""},
        {{"--frames", ""}, 2, "not \"\""},
        {{"--screenshot"}, 2, "--screenshot needs the PNG file to write"},
        {{"--screenshot", ""}, 2, "--screenshot needs the PNG file to write"},
        {{"--fullscreen"}, 2, "unknown argument \"--fullscreen\""},
        {{"--screenshot", "shot.png", "--frames", "x"}, 2, "not \"x\""},
        {{"--screenshot", "missing/shot.png"}, 1, "the folder missing does not exist"},
        {{"--screenshot", "folder"}, 1, "it is a folder"},
    };
    for (const Case& c : cases) {
        std::string shown;
        for (const std::string& a : c.args) {
            shown += "[" + a + "] ";
        }
        SCOPED_TRACE(shown);
        const ChildRun run = Tessara(c.args);
        EXPECT_EQ(run.exitCode, c.exitCode);
        EXPECT_THAT(run.err, HasSubstr(c.message));
        if (c.exitCode == 2) {
            EXPECT_THAT(run.err, HasSubstr("usage: "));
        }
    }
    EXPECT_FALSE(fs::exists(dir.Path() / "shot.png"));
    EXPECT_FALSE(fs::exists(dir.Path() / "data")) << "a refused start touched the data folder";
}

// On a fresh data folder the program makes the installation's own cipher values for the analytics
// client, whose store and buffer are then written without a cipher error and read back, with the
// same values, by the next start.
TEST_F(TessaraProgramTest, TheAnalyticsClientsFilesAreWrittenAndReadBackAcrossStarts) {
    const fs::path data = dir.Path() / "data";
    const ChildRun first = Tessara({"--screenshot", (dir.Path() / "first.png").string(), "--frames", "240"});
    ASSERT_EQ(first.exitCode, 0) << first.err;
    const std::string kept = ReadAll(data / "analytics_cipher.json");
    ASSERT_FALSE(kept.empty());
    EXPECT_TRUE(fs::exists(data / "corvane_analytics_store"));
    EXPECT_TRUE(fs::exists(data / "corvane_analytics_buffer"));

    const ChildRun second =
        Tessara({"--screenshot", (dir.Path() / "second.png").string(), "--frames", "240"});
    ASSERT_EQ(second.exitCode, 0) << second.err;
    EXPECT_EQ(ReadAll(data / "analytics_cipher.json"), kept);
    for (const ChildRun* run : {&first, &second}) {
        const std::string all = run->out + run->err;
        EXPECT_THAT(all, ::testing::Not(HasSubstr("CryptoError")));
        EXPECT_THAT(all, ::testing::Not(HasSubstr("Failed to write buffer")));
        EXPECT_THAT(all, HasSubstr("enciphered with this installation's own values"));
        const nlohmann::json values = nlohmann::json::parse(kept);
        for (const auto& [key, value] : values.items()) {
            EXPECT_THAT(all, ::testing::Not(HasSubstr(value.get<std::string>()))) << key;
        }
    }
    // The second start found its store: no first-launch read failure.
    EXPECT_THAT(first.out + first.err, HasSubstr("First launch?"));
    EXPECT_THAT(second.out + second.err, ::testing::Not(HasSubstr("First launch?")));
}

TEST_F(TessaraProgramTest, AScreenshotInAFolderThatCannotBeWrittenFails) {
    if (::geteuid() == 0) {
        GTEST_SKIP() << "root writes into any folder";
    }
    const fs::path locked = dir.Path() / "locked";
    fs::create_directory(locked);
    fs::permissions(locked, fs::perms::owner_read | fs::perms::owner_exec);
    const ChildRun run = Tessara({"--screenshot", (locked / "shot.png").string()});
    fs::permissions(locked, fs::perms::owner_all);
    EXPECT_EQ(run.exitCode, 1);
    EXPECT_THAT(run.err, HasSubstr("permission denied"));
}

// With TESSARA_SHOTS_DIR set, a copy of the screenshot goes there to be looked at.
void KeepShot(const fs::path& shot) {
    if (const char* keep = std::getenv("TESSARA_SHOTS_DIR")) {
        std::error_code ignored;
        fs::create_directories(keep, ignored);
        fs::copy_file(shot, fs::path(keep) / shot.filename(), fs::copy_options::overwrite_existing, ignored);
    }
}

// A picture read back from a PNG, by column and row from the top.
class Picture {
public:
    explicit Picture(const fs::path& png) {
        Engine::Sdl::SurfacePtr loaded(IMG_Load(png.c_str()));
        if (loaded) {
            surface_.reset(SDL_ConvertSurfaceFormat(loaded.get(), SDL_PIXELFORMAT_RGBA32, 0));
        }
    }
    bool valid() const { return surface_ != nullptr; }
    int width() const { return surface_->w; }
    int height() const { return surface_->h; }
    // The pixel under a screen point (y up, as the camera's screen points).
    Engine::Color32 At(float x, float y) const {
        const int column = static_cast<int>(x);
        const int row = height() - 1 - static_cast<int>(y);
        const auto* p =
            static_cast<const std::uint8_t*>(surface_->pixels) + row * surface_->pitch + column * 4;
        return {p[0], p[1], p[2], p[3]};
    }

private:
    Engine::Sdl::SurfacePtr surface_;
};

std::string Text(Engine::Color32 c) {
    return "(" + std::to_string(c.r) + ", " + std::to_string(c.g) + ", " + std::to_string(c.b) + ")";
}

bool Near(Engine::Color32 a, Engine::Color32 b) {
    constexpr int kTolerance = 3;
    return std::abs(a.r - b.r) <= kTolerance && std::abs(a.g - b.g) <= kTolerance &&
           std::abs(a.b - b.b) <= kTolerance;
}

// What the model says is on screen: each board cell's centre with its colour (the block's colour
// where a block lies, else the tile's), and points of bare background around the board. Screen
// points at the harness's 1080 x 1920.
struct Expected {
    struct Point {
        Engine::Vector3 screen;
        Engine::Color32 color;
        std::string what;
    };
    std::vector<Point> points;
    int blocks = 0;
};

// A game started on the default level and saved, its data folder copied to `data` for the
// program, which resumes it at its start.
Expected ModelOfASavedGame(const fs::path& data) {
    GameTestSupport::GameHarness game;
    Expected expected;
    if (!game.BootAndStart()) {
        ADD_FAILURE() << "the game did not start";
        return expected;
    }
    if (!game.PlayFromMainMenu()) {
        ADD_FAILURE() << "no main menu";
        return expected;
    }
    game.Step(60);
    GameContext& context = game.contexts().game();
    EXPECT_TRUE(context.isBoard());
    Engine::Camera* camera = Engine::Camera::main();
    auto themes = GameServices::Find<ThemeDataService>();
    if (!context.isBoard() || !camera || !themes) {
        ADD_FAILURE() << "the game did not start";
        return expected;
    }
    const std::shared_ptr<const ThemeData> theme = themes->GetCurrentThemeData();
    GameEntity* board = context.boardEntity();
    const Engine::Vector3 origin = board->position().value;
    float right = -1e9f;
    float left = 1e9f;
    for (GameEntity* tile : context.GetEntities(GameMatcher::Tile())) {
        if (tile->isDestroyed() || !tile->hasGridPosition()) {
            continue;
        }
        EXPECT_TRUE(tile->canCollide()) << "a tile of the first game is dimmed";
        const Engine::Vector3 world = origin + tile->position().value;
        right = std::max(right, world.x);
        left = std::min(left, world.x);
        const IntVector2 cell = tile->gridPosition().value;
        const std::string where = "cell (" + std::to_string(cell.x()) + ", " + std::to_string(cell.y()) + ")";
        GameEntity* block = board->grid().array(cell.x(), cell.y()).Get();
        if (block) {
            ++expected.blocks;
            expected.points.push_back({camera->WorldToScreenPoint(world),
                                       theme->pieceColors.at(block->blockColor().index).color,
                                       "the block on " + where});
        } else {
            expected.points.push_back(
                {camera->WorldToScreenPoint(world), theme->tileColor, "the tile of " + where});
        }
    }
    EXPECT_EQ(camera->backgroundColor(), theme->backgroundColor);
    // In the margins left and right of the board's middle (the in-game screen's bar lies above it).
    expected.points.push_back({camera->WorldToScreenPoint(Engine::Vector3(right + 0.75f, origin.y, 0.0f)),
                               theme->backgroundColor, "the background right of the board"});
    expected.points.push_back({camera->WorldToScreenPoint(Engine::Vector3(left - 0.75f, origin.y, 0.0f)),
                               theme->backgroundColor, "the background left of the board"});
    GameServices::DataProvider()->SaveGame();
    // A returning player who has accepted the terms: no consent notice covers the board.
    using Compliance = Corvane::Framework::Services::Compliance::ComplianceService;
    game.db().SetBool(Compliance::Keys::TermsOfServicesStatus, true, true);
    if (game.db().GetString(Compliance::Keys::OriginalLocale, "").empty()) {
        game.db().SetString(Compliance::Keys::OriginalLocale, "en-US", true);
    }
    std::error_code ec;
    fs::create_directories(data, ec);
    fs::copy(game.dataFolder(), data, fs::copy_options::recursive | fs::copy_options::overwrite_existing, ec);
    EXPECT_FALSE(ec) << "cannot copy the saved game: " << ec.message();
    return expected;
}

// A saved game resumes at the program's start: the screenshot shows its board under the in-game
// screen.
TEST_F(TessaraProgramTest, TheScreenshotShowsTheBoardWhereTheModelLaysItOut) {
    constexpr int kFrames = 120;
    const Expected expected = ModelOfASavedGame(dir.Path() / "data");
    const fs::path shot = dir.Path() / "shot.png";
    // A relative file: written from the program's working folder.
    const ChildRun run = Tessara({"--frames", std::to_string(kFrames), "--screenshot", "shot.png"});
    ASSERT_EQ(run.exitCode, 0) << run.err;
    const Picture picture(shot);
    ASSERT_TRUE(picture.valid()) << "no PNG at " << shot;
    EXPECT_EQ(picture.width() * 16, picture.height() * 9) << "the window is a phone's upright 9:16";

    ASSERT_EQ(expected.points.size(), 102u) << "a 10 x 10 board and two background points";
    EXPECT_GT(expected.blocks, 0) << "the level lays blocks on the board";
    const float scale = static_cast<float>(picture.width()) / GameTestSupport::GameHarness::kScreenWidth;
    for (const Expected::Point& p : expected.points) {
        const Engine::Color32 got = picture.At(p.screen.x * scale, p.screen.y * scale);
        EXPECT_TRUE(Near(got, p.color)) << p.what << ": " << Text(got) << " instead of " << Text(p.color);
    }
}

// A player's first game with the tutorial offered, saved before its first move, its data folder
// copied to `data`: the program resumes it at its start, and the tutorial overlay comes up with its
// first step. Inside the highlight (cells of the bottom row under slot 0's path) the board shows as
// it is; outside (cells right of it and at the top, clear of the dialogue) the shade darkens it.
struct ShadeModel {
    std::vector<Expected::Point> clear;
    std::vector<Expected::Point> shaded;
};

ShadeModel ModelOfASavedTutorialGame(const fs::path& data) {
    GameTestSupport::GameHarness game;
    ShadeModel model;
    if (!game.BootAndStart()) {
        ADD_FAILURE() << "the game did not start";
        return model;
    }
    game.db().SetString("tutorial", "enabled", true);
    if (!game.PlayFromMainMenu()) {
        ADD_FAILURE() << "no main menu";
        return model;
    }
    game.Step(60);
    GameContext& context = game.contexts().game();
    Engine::Camera* camera = Engine::Camera::main();
    auto themes = GameServices::Find<ThemeDataService>();
    Engine::GameObject* highlight = game.FindObject("Highlight");
    const ShadeMaskController* shade = highlight ? highlight->GetComponent<ShadeMaskController>() : nullptr;
    if (!context.isBoard() || !context.isTutorialEnabled() || !camera || !themes || !shade) {
        ADD_FAILURE() << "the tutorial game did not start";
        return model;
    }
    const std::shared_ptr<const ThemeData> theme = themes->GetCurrentThemeData();
    const Engine::Color dark = shade->color;
    const Engine::Vector3 origin = context.boardEntity()->position().value;
    for (GameEntity* tile : context.GetEntities(GameMatcher::Tile())) {
        if (tile->isDestroyed() || !tile->hasGridPosition()) {
            continue;
        }
        const IntVector2 cell = tile->gridPosition().value;
        const bool inside = cell.y() == 0 && (cell.x() == 1 || cell.x() == 3);
        const bool outside = (cell.y() == 0 && (cell.x() == 5 || cell.x() == 9)) ||
                             (cell.y() == 9 && (cell.x() == 1 || cell.x() == 8));
        if (!inside && !outside) {
            continue;
        }
        const GameEntity* block = context.boardEntity()->grid().array(cell.x(), cell.y()).Get();
        const Engine::Color under =
            block ? theme->pieceColors.at(block->blockColor().index).color : theme->tileColor;
        const std::string where = std::to_string(cell.x()) + "," + std::to_string(cell.y());
        const Engine::Vector3 screen = camera->WorldToScreenPoint(origin + tile->position().value);
        if (inside) {
            model.clear.push_back({screen, under, "the cell " + where + " inside the highlight"});
        } else {
            const Engine::Color mixed = Engine::Color::Lerp(under, dark.WithAlpha(1.0f), dark.a);
            model.shaded.push_back({screen, mixed, "the cell " + where + " under the shade"});
        }
    }
    GameServices::DataProvider()->SaveGame();
    using Compliance = Corvane::Framework::Services::Compliance::ComplianceService;
    game.db().SetBool(Compliance::Keys::TermsOfServicesStatus, true, true);
    if (game.db().GetString(Compliance::Keys::OriginalLocale, "").empty()) {
        game.db().SetString(Compliance::Keys::OriginalLocale, "en-US", true);
    }
    std::error_code ec;
    fs::create_directories(data, ec);
    fs::copy(game.dataFolder(), data, fs::copy_options::recursive | fs::copy_options::overwrite_existing, ec);
    EXPECT_FALSE(ec) << "cannot copy the saved game: " << ec.message();
    return model;
}

TEST_F(TessaraProgramTest, TheTutorialsShadeDarkensTheBoardOutsideTheHighlightOnly) {
    const ShadeModel model = ModelOfASavedTutorialGame(dir.Path() / "data");
    ASSERT_EQ(model.clear.size(), 2u);
    ASSERT_EQ(model.shaded.size(), 4u);
    const fs::path shot = dir.Path() / "tutorial.png";
    const ChildRun run = Tessara({"--frames", "120", "--screenshot", shot.string()});
    ASSERT_EQ(run.exitCode, 0) << run.err;
    KeepShot(shot);
    const Picture picture(shot);
    ASSERT_TRUE(picture.valid()) << "no PNG at " << shot;
    const float scale = static_cast<float>(picture.width()) / GameTestSupport::GameHarness::kScreenWidth;
    for (const Expected::Point& p : model.clear) {
        const Engine::Color32 got = picture.At(p.screen.x * scale, p.screen.y * scale);
        EXPECT_TRUE(Near(got, p.color)) << p.what << ": " << Text(got) << " instead of " << Text(p.color);
    }
    for (const Expected::Point& p : model.shaded) {
        const Engine::Color32 got = picture.At(p.screen.x * scale, p.screen.y * scale);
        EXPECT_TRUE(Near(got, p.color)) << p.what << ": " << Text(got) << " instead of " << Text(p.color);
    }
}

// The script, copied into a tree of its own whose install-deps and program are fakes, with a fake
// cmake first on the PATH: each fake writes down that it ran (and with what).
class PlayScriptTest : public ::testing::Test {
protected:
    void SetUp() override {
        root = dir.Path() / "root";
        fs::create_directories(root / "scripts");
        fs::create_directories(root / "build/release/game/app/tessara");
        fs::create_directories(dir.Path() / "fakes");
        fs::copy_file(fs::path(TESSARA_SOURCE_DIR) / "scripts/play", root / "scripts/play");
        Fake(root / "scripts/install-deps", "install-deps");
        Fake(root / "build/release/game/app/tessara/tessara", "tessara");
        Fake(dir.Path() / "fakes/cmake", "cmake");
    }

    void Fake(const fs::path& file, const char* name) {
        std::ofstream(file) << "#!/bin/sh\necho " << name << " \"$@\" >> '" << ran().string()
                            << "'\nexit 0\n";
        fs::permissions(file, fs::perms::owner_all);
    }

    fs::path ran() const { return dir.Path() / "ran"; }

    ChildRun Play(const std::vector<std::string>& args, std::map<std::string, std::string> env) {
        std::vector<std::string> argv{(root / "scripts/play").string()};
        argv.insert(argv.end(), args.begin(), args.end());
        env["PATH"] = (dir.Path() / "fakes").string() + ":" + std::getenv("PATH");
        return RunChild(argv, env, dir.Path(), dir.Path());
    }

    TestSupport::TempDir dir;
    fs::path root;
};

TEST_F(PlayScriptTest, WithoutADisplayItNamesTheOffscreenFormAndNeitherInstallsNorBuilds) {
    for (const std::vector<std::string>& args : {std::vector<std::string>{}, {"--frames", "5"}}) {
        SCOPED_TRACE(args.empty() ? "no arguments" : "--frames 5");
        const ChildRun run = Play(args, {{"DISPLAY", ""}, {"WAYLAND_DISPLAY", ""}});
        EXPECT_NE(run.exitCode, 0);
        EXPECT_THAT(run.err, HasSubstr("window needs a desktop session"));
        EXPECT_THAT(run.err, HasSubstr("scripts/play --screenshot FILE [--frames N]"));
        EXPECT_EQ(run.out, "");
    }
    EXPECT_FALSE(fs::exists(ran())) << ReadAll(ran());
}

TEST_F(PlayScriptTest, WithADisplayOrTheOffscreenFormItInstallsBuildsInReleaseAndRunsTheGame) {
    struct Case {
        std::vector<std::string> args;
        std::map<std::string, std::string> env;
        std::string program;
    };
    const Case cases[] = {
        {{}, {{"DISPLAY", ":7"}, {"WAYLAND_DISPLAY", ""}}, "tessara\n"},
        {{}, {{"DISPLAY", ""}, {"WAYLAND_DISPLAY", "wayland-7"}}, "tessara\n"},
        {{"--screenshot", "shot.png", "--frames", "9"},
         {{"DISPLAY", ""}, {"WAYLAND_DISPLAY", ""}},
         "tessara --screenshot shot.png --frames 9\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.program);
        fs::remove(ran());
        const ChildRun run = Play(c.args, c.env);
        EXPECT_EQ(run.exitCode, 0) << run.err;
        EXPECT_THAT(run.err, ::testing::Not(HasSubstr("desktop session")));
        EXPECT_EQ(ReadAll(ran()),
                  "install-deps\ncmake --preset release\ncmake --build --preset release --target tessara\n" +
                      c.program);
    }
}

}  // namespace
