// The game's screens as the scene lays them out: presenting a full screen and the frames of its
// transitions, and an offscreen screenshot of the in-game screen over a full board.
#include <benchmark/benchmark.h>
#include <stdlib.h>

#include <chrono>
#include <limits>
#include <string>
#include <vector>

#include "bench/BenchSummary.h"
#include "bench/BenchSupport.h"
#include "bench/MenuTurns.h"
#include "engine/Camera.h"
#include "engine/GameObject.h"
#include "engine/Player.h"
#include "engine/Rendering/SpriteRenderer.h"
#include "engine/Scene.h"
#include "engine/Screen.h"
#include "engine/Sprite.h"
#include "engine/Tween/Tween.h"
#include "engine/sdl/SdlPlatform.h"
#include "game/menus/InGameMenu.h"
#include "game/menus/MainMenu.h"
#include "game/menus/MenuScene.h"
#include "game/menus/MenuSystem/MenuManager.h"

namespace {

using Clock = std::chrono::steady_clock;
using Corvane::MenuSystem::InGameMenu;
using Corvane::MenuSystem::MainMenu;
using Corvane::MenuSystem::MenuManager;
using Corvane::MenuSystem::MenuScene;

// Stands in the ratio place of a summary row that has no peer to be compared with.
constexpr double kNone = std::numeric_limits<double>::quiet_NaN();
// A fixed step, so a transition takes the same number of frames however fast the machine runs.
constexpr float kFrame = 1.0f / 60.0f;

// Puts the camera ten units in front of the plane z = 0, where the screenshot's tiles and blocks
// lie. Both benchmarks ignore the returned pointer; they only need the camera to be in the scene.
Engine::Camera* MakeCamera() {
    Engine::GameObject* o = Engine::Scene::CreateObject("Main Camera");
    o->tag(Engine::Camera::kMainCameraTag);
    o->transform()->position({0.0f, 0.0f, -10.0f});
    auto* camera = o->AddComponent<Engine::Camera>();
    camera->orthographicSize(10.3f);
    camera->backgroundColor({0.957f, 0.945f, 0.918f});
    return camera;
}

// Sums over every menu the manager holds, including those that take no part in the measured turns.
int Elements(MenuManager& manager) {
    int n = 0;
    for (Corvane::MenuSystem::Menu* menu : manager.menus()) {
        n += static_cast<int>(menu->transitionControllers().size());
    }
    return n;
}

// Main menu and in-game screen in turn: the one leaves while the other comes.
void BM_MenuScreens_PresentAndTransitionFrames(benchmark::State& state) {
    Bench::QuietSingletons quiet;
    Engine::Player player;
    // The same portrait size as the offscreen window of the screenshot benchmark below.
    Engine::Screen::SetSize(1080, 1920);
    MakeCamera();
    MenuManager* manager = MenuScene::Build().manager;
    // One frame on the freshly built scene, so that whatever a first frame costs stays out of the
    // timings.
    player.Step(kFrame);
    // MenuTurns::Measure starts by presenting its second type and expects the first to be on
    // screen, so the main menu has to be up before it is called.
    manager->Present<MainMenu>(false);
    // 40 frames are 0.67 s, longer than the longest transition, so the first timed Present starts
    // from a settled screen.
    for (int i = 0; i < 40; ++i) {
        player.Step(kFrame);
    }
    // Only the two screens that take turns; the whole scene's count is reported separately.
    const int elements = static_cast<int>(manager->Get<MainMenu>()->transitionControllers().size() +
                                          manager->Get<InGameMenu>()->transitionControllers().size());

    // The longest transition is 0.4 s.
    const Bench::MenuTurns turns =
        Bench::MenuTurns::Measure<MainMenu, InGameMenu>(state, player, *manager, 26);
    state.counters["elements"] = elements;
    state.counters["scene_elements"] = Elements(*manager);
    // A turn has 26 frames, 0.43 s, of which about two come after the longest transition, so the
    // idle ones hardly touch the median.
    turns.Report("screens: Present of the main or in-game screen over the other (the scene's layouts)",
                 Bench::Target::AtMost(200),
                 "screens: frame of the whole menus' scene while both screens' transitions run",
                 Bench::Target::AtMost(100));
}
// One iteration is a whole turn, a Present and its 26 frames, so the library's own time per
// iteration is neither of the two reported medians.
BENCHMARK(BM_MenuScreens_PresentAndTransitionFrames)->MinTime(1.0)->UseRealTime();

// The in-game screen over a board of 10 x 10 tiles, each with a block on it, drawn offscreen at
// 1080 x 1920 and written as a PNG.
void BM_MenuScreens_InGameScreenshot(benchmark::State& state) {
    Bench::QuietSingletons quiet;
    ::setenv("SDL_AUDIODRIVER", "dummy", 0);
    Bench::TempFolder folder("tessara-screens-shot");
    Engine::Player player;
    // Declared after the player that it is opened with, so it is destroyed before it.
    Engine::Sdl::SdlPlatform platform;
    Engine::WindowSettings settings;
    settings.width = 1080;
    settings.height = 1920;
    settings.offscreen = true;
    if (!platform.Open(player, settings)) {
        state.SkipWithError("the offscreen canvas does not open");
        return;
    }
    MakeCamera();
    MenuManager* manager = MenuScene::Build().manager;
    // One sprite serves all 200 renderers; tiles and blocks differ only in colour, scale and
    // sorting order.
    const auto tile = Engine::Sprite::RoundedSquare("Tile", 96, 12.0f);
    const Engine::Color colours[] = {{0.898f, 0.282f, 0.302f},
                                     {0.243f, 0.557f, 0.871f},
                                     {0.275f, 0.655f, 0.345f},
                                     {0.961f, 0.722f, 0.239f},
                                     {0.557f, 0.306f, 0.776f}};
    for (int x = 0; x < 10; ++x) {
        for (int y = 0; y < 10; ++y) {
            // Columns run from -4.5 to 4.5, centred on x = 0; rows run from -3.5 to 5.5, so the
            // board's middle is at y = 1.
            const Engine::Vector3 at(-4.5f + static_cast<float>(x), -3.5f + static_cast<float>(y), 0.0f);
            Engine::GameObject* t = Engine::Scene::CreateObject("Tile");
            t->transform()->position(at);
            auto* tileRenderer = t->AddComponent<Engine::SpriteRenderer>();
            tileRenderer->sprite(tile);
            tileRenderer->color({0.867f, 0.839f, 0.788f});
            Engine::GameObject* b = Engine::Scene::CreateObject("Block");
            b->transform()->position(at);
            // Slightly smaller than the tile at the same position, so a rim of the tile shows
            // around the block.
            b->transform()->localScale({0.92f, 0.92f, 1.0f});
            auto* blockRenderer = b->AddComponent<Engine::SpriteRenderer>();
            blockRenderer->sprite(tile);
            // A step in y moves the index by 1 and a step in x by 3, modulo 5, so blocks side by
            // side never share a colour: (2, 4) gives 10 % 5 = 0 and (3, 4) gives 13 % 5 = 3.
            blockRenderer->color(colours[(x * 3 + y) % 5]);
            // Block and tile have the same z, so the sorting order is what puts the block on top.
            blockRenderer->sortingOrder(1);
        }
    }
    player.Step(kFrame);
    manager->Present<InGameMenu>(false);
    // Lets the screen's transition finish, so that the shots show it at rest.
    for (int i = 0; i < 40; ++i) {
        player.Step(kFrame);
    }

    // Each capture writes to this same path.
    const std::filesystem::path file = folder.Path() / "in-game.png";
    std::vector<double> shots;
    for (auto _ : state) {
        // The benchmark is registered for one iteration, so the ten samples for the median are
        // taken inside it.
        for (int i = 0; i < 10; ++i) {
            // The frame is stepped before the clock starts; only the capture is timed.
            player.Step(kFrame);
            const auto start = Clock::now();
            if (!platform.screenshots().Capture(file)) {
                state.SkipWithError("the screenshot is not written");
                return;
            }
            shots.push_back(std::chrono::duration<double, std::milli>(Clock::now() - start).count());
        }
    }
    const double shot = Bench::MedianOf(shots);
    state.counters["screenshot_ms"] = shot;
    Bench::Report({"screens: offscreen PNG screenshot of the in-game screen over a full board (1080x1920)",
                   shot,
                   "ms",
                   Bench::Target::AtMost(30),
                   "",
                   kNone,
                   {}});
    platform.Close();
}
// The library's own time covers all ten frames and captures together; the cost of one shot is the
// screenshot_ms counter.
BENCHMARK(BM_MenuScreens_InGameScreenshot)->Iterations(1)->UseRealTime()->Unit(benchmark::kMillisecond);

}  // namespace
