// The level editor's grid on its largest size, 64 x 64: a finger callback that paints a cell
// (the point query over 4096 cell colliders and one placed element), making the grid, and reading
// back a full grid.
#include <benchmark/benchmark.h>

#include <chrono>
#include <cmath>
#include <memory>
#include <optional>
#include <vector>

#include "base/Reset.h"
#include "bench/BenchSummary.h"
#include "engine/Camera.h"
#include "engine/Debug.h"
#include "engine/GameObject.h"
#include "engine/Input/Finger.h"
#include "engine/Player.h"
#include "engine/Resources.h"
#include "engine/Scene.h"
#include "engine/Screen.h"
#include "game/data/GameData.h"
#include "tools/editor/Grid/GridEditor.h"

namespace {

using Clock = std::chrono::steady_clock;
using Corvane::Tessara::LevelEditor::Grid::Element;
using Corvane::Tessara::LevelEditor::Grid::GridEditor;

constexpr int kSide = 64;

double Seconds(Clock::time_point from) {
    return std::chrono::duration<double>(Clock::now() - from).count();
}

// A player on a desktop window with a main camera and one grid editor over the game's sprites.
class EditorScene {
public:
    EditorScene() {
        ::Base::ResetAllSingletons();
        Engine::Debug::SetConsoleEnabled(false);
        Engine::Resources::SetFolder(GameData::ResourceFolder());
        Engine::Screen::SetSize(1920, 1080);
        player_.emplace();
        Engine::GameObject* cameraObject = Engine::Scene::CreateObject("Main Camera");
        cameraObject->tag(Engine::Camera::kMainCameraTag);
        cameraObject->AddComponent<Engine::Camera>();
        editor_ = std::make_unique<GridEditor>(
            std::vector<Element>{{"Blocks", "normal", "Board@block"}, {"Tiles", "tile", "Board@tile"}});
        editor_->SetCurrentElement("normal");
        editor_->Create({kSide, kSide});
        Step();
    }
    ~EditorScene() {
        editor_.reset();
        player_.reset();
        ::Base::ResetAllSingletons();
    }
    void Step() { player_->Step(1.0f / 60.0f); }
    GridEditor& editor() { return *editor_; }
    // A finger held over the middle of the cell.
    static Engine::Finger FingerOn(int x, int y) {
        Engine::Finger finger;
        const Engine::Vector3 screen = Engine::Camera::main()->WorldToScreenPoint(
            Engine::Vector3(static_cast<float>(x), static_cast<float>(y), 0.0f));
        finger.screenPosition = finger.lastScreenPosition = Engine::Vector2(screen.x, screen.y);
        return finger;
    }
    void Fill() {
        for (int x = 0; x < kSide; ++x) {
            for (int y = 0; y < kSide; ++y) {
                editor_->add({x, y}, "normal", 0);
            }
        }
    }

private:
    std::optional<Engine::Player> player_;
    std::unique_ptr<GridEditor> editor_;
};

// One finger-held callback with the Add tool over an empty cell: the point query and the new
// element. Each sample paints a whole column of fresh cells; the grid is made anew between rounds.
void BM_GridEditor_FingerCallbackOn64x64(benchmark::State& state) {
    EditorScene scene;
    int n = 0;
    auto paintNext = [&scene, &n] {
        const int cell = n++ % (kSide * kSide);
        if (cell == 0 && n > 1) {
            scene.editor().Create({kSide, kSide});
            scene.Step();
        }
        scene.editor().onFingerSet(EditorScene::FingerOn(cell / kSide, cell % kSide));
    };
    for (auto _ : state) {
        paintNext();
    }
    scene.editor().Create({kSide, kSide});
    scene.Step();
    n = 0;
    std::vector<double> samples;
    for (int x = 0; x < kSide; ++x) {
        std::vector<Engine::Finger> fingers;
        for (int y = 0; y < kSide; ++y) {
            fingers.push_back(EditorScene::FingerOn(x, y));
        }
        const auto start = Clock::now();
        for (const Engine::Finger& finger : fingers) {
            scene.editor().onFingerSet(finger);
        }
        samples.push_back(Seconds(start) / kSide);
    }
    if (scene.editor().GetGridObjects().size() != static_cast<std::size_t>(kSide * kSide)) {
        state.SkipWithError("the callbacks did not fill the grid");
        return;
    }
    const double us = Bench::MedianOf(samples) * 1e6;
    state.counters["us"] = us;
    Bench::Report({"grid editor: one finger callback painting a cell of 64 x 64", us, "us",
                   Bench::Target::AtMost(20), "", std::nan(""), Bench::Target::Any()});
}
BENCHMARK(BM_GridEditor_FingerCallbackOn64x64)->Unit(benchmark::kMicrosecond);

// Create of 64 x 64 over a full grid of the same size: the old cells and elements destroyed, the
// 4096 new cells made, the camera framed.
void BM_GridEditor_Create64x64(benchmark::State& state) {
    EditorScene scene;
    for (auto _ : state) {
        state.PauseTiming();
        scene.Fill();
        state.ResumeTiming();
        scene.editor().Create({kSide, kSide});
        state.PauseTiming();
        scene.Step();  // the old objects go
        state.ResumeTiming();
    }
    std::vector<double> samples;
    std::vector<double> frames;
    for (int round = 0; round < 15; ++round) {
        scene.Fill();
        auto start = Clock::now();
        scene.editor().Create({kSide, kSide});
        samples.push_back(Seconds(start));
        start = Clock::now();
        scene.Step();
        frames.push_back(Seconds(start));
    }
    const double ms = Bench::MedianOf(samples) * 1e3;
    state.counters["ms"] = ms;
    Bench::Report({"grid editor: Create of 64 x 64 over a full grid", ms, "ms", Bench::Target::AtMost(20), "",
                   std::nan(""), Bench::Target::Any()});
    // The engine destroys the 8192 old objects at the end of that frame.
    Bench::Report({"grid editor: the frame after that Create (the old grid destroyed)",
                   Bench::MedianOf(frames) * 1e3, "ms", Bench::Target::Any(), "", std::nan(""),
                   Bench::Target::Any()});
}
BENCHMARK(BM_GridEditor_Create64x64)->Unit(benchmark::kMillisecond);

// The objects of a full 64 x 64 grid, by x then y.
void BM_GridEditor_GetGridObjectsOfAFull64x64(benchmark::State& state) {
    EditorScene scene;
    scene.Fill();
    for (auto _ : state) {
        benchmark::DoNotOptimize(scene.editor().GetGridObjects());
    }
    std::vector<double> samples;
    for (int round = 0; round < 50; ++round) {
        const auto start = Clock::now();
        benchmark::DoNotOptimize(scene.editor().GetGridObjects());
        samples.push_back(Seconds(start));
    }
    const double ms = Bench::MedianOf(samples) * 1e3;
    state.counters["ms"] = ms;
    Bench::Report({"grid editor: GetGridObjects of a full 64 x 64 (the document adds to it; 5 ms for both)",
                   ms, "ms", Bench::Target::AtMost(5), "", std::nan(""), Bench::Target::Any()});
}
BENCHMARK(BM_GridEditor_GetGridObjectsOfAFull64x64)->Unit(benchmark::kMillisecond);

}  // namespace
