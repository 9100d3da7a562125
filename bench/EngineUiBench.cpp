/*
 * Measures two engine costs with no window opened: a frame of a field of drifting objects with a
 * scale tween on each, and a ray-cast through a menu of 200 UI elements. Both build their scene
 * under a fresh Player and step it once, so start-up work stays out of the timing. A Bench helper
 * then runs the timed loop and returns the median for the report. BuildMenu fills the canvas of
 * the second benchmark.
 */
#include <benchmark/benchmark.h>

#include <limits>
#include <vector>

#include "bench/BenchSummary.h"
#include "bench/BenchSupport.h"
#include "bench/Drifter.h"
#include "bench/PointQueries.h"
#include "engine/GameObject.h"
#include "engine/Physics/BoxCollider2D.h"
#include "engine/Player.h"
#include "engine/Random.h"
#include "engine/Scene.h"
#include "engine/Screen.h"
#include "engine/Tween/Tween.h"
#include "engine/UI/Canvas.h"
#include "engine/UI/CanvasGroup.h"
#include "engine/UI/CanvasScaler.h"
#include "engine/UI/Image.h"
#include "engine/UI/RectTransform.h"
#include "engine/UI/UiRaycaster.h"

namespace {

using Engine::GameObject;
using Engine::Scene;
using Engine::Vector2;

void BM_EngineHeadlessFrameWithTweens(benchmark::State& state) {
    Bench::QuietSingletons quiet;
    Engine::Player player;
    // At 1/60 s a frame, 1e7 seconds are 600 million frames, so no tween ends and makes the later
    // frames cheaper.
    Bench::BuildDriftingField([](GameObject* o) {
        // A scale pulse that outlasts the measurement.
        Engine::Tween::Scale(o, {1.2f, 1.2f, 1}, 1e7f).SetEase(Engine::Ease::InOutSine);
    });
    player.Step(1.0f / 60);  // every behaviour starts, every tween takes its start value
    const double median = Bench::MeasureFrames(state, player);
    benchmark::DoNotOptimize(Engine::Tween::tweensRunning());
    Bench::Report({"engine: headless frame, 300 objects with behaviour, tween and collider",
                   median,
                   "us",
                   Bench::Target::AtMost(50),
                   "",
                   std::numeric_limits<double>::quiet_NaN(),
                   {}});
}
BENCHMARK(BM_EngineHeadlessFrameWithTweens)->MinTime(1.0)->UseRealTime();

// A menu-like overlay of 200 graphics on a 1080 x 1920 screen: a full-screen background, then 9
// panels (each with a canvas group) of 21 buttons-sized images with an icon on every third, and a
// few elements that do not take ray-casts.
void BuildMenu(Engine::Canvas* canvas) {
    Engine::Transform* root = canvas->transform();
    auto image = [](const char* name, Engine::Transform* parent, Vector2 size, Vector2 at) {
        GameObject* o = Scene::CreateObject(name);
        Engine::RectTransform* rect = Engine::RectTransform::Require(*o);
        o->transform()->SetParent(parent, false);
        rect->sizeDelta(size);
        rect->anchoredPosition(at);
        return o->AddComponent<Engine::Image>();
    };
    // Starts at 1 for the background. A full panel adds 1 + 21 + 7 = 29, so six panels bring the
    // count to 175 and the cap of 200 is reached in the seventh, after its button 17.
    int count = 1;
    image("Background", root, {1080, 1920}, {0, 0});
    for (int p = 0; p < 9 && count < 200; ++p) {
        Engine::Image* panel = image("Panel", root, {300, 560}, {(p % 3 - 1) * 340.0f, (p / 3 - 1) * 600.0f});
        panel->gameObject()->AddComponent<Engine::CanvasGroup>();
        ++count;
        for (int b = 0; b < 21 && count < 200; ++b) {
            // Three columns and seven rows around the panel's centre: b = 20 sits at (95, 225).
            Engine::Image* button =
                image("Button", panel->transform(), {90, 70}, {(b % 3 - 1) * 95.0f, (b / 3 - 3) * 75.0f});
            ++count;
            if (b % 3 == 0 && count < 200) {
                // Icons exist for b = 0, 3, 6 and so on; the even ones take ray-casts and the odd
                // ones, such as 3 and 9, do not.
                image("Icon", button->transform(), {40, 40}, {0, 0})->raycastTarget(b % 2 == 0);
                ++count;
            }
        }
    }
}

void BM_EngineUiRaycastAll200Elements(benchmark::State& state) {
    Bench::QuietSingletons quiet;
    Engine::Player player;
    Engine::Screen::SetSize(1080, 1920);
    Engine::Canvas* canvas = Scene::Create<Engine::Canvas>("MainCanvas");
    auto* scaler = canvas->gameObject()->AddComponent<Engine::CanvasScaler>();
    scaler->uiScaleMode(Engine::CanvasScaler::ScaleMode::ScaleWithScreenSize);
    // The same as the screen size set above, so the sizes in BuildMenu are screen pixels.
    scaler->referenceResolution({1080, 1920});
    BuildMenu(canvas);
    player.Step(1.0f / 60);
    std::vector<Vector2> points;
    // A fixed seed gives the same 256 points in each run, which keeps the results comparable.
    Engine::Random::InitState(5);
    for (int i = 0; i < 256; ++i) {
        points.emplace_back(Engine::Random::Range(0.0f, 1080.0f), Engine::Random::Range(0.0f, 1920.0f));
    }
    std::vector<Engine::RaycastResult> hits;
    // The buffer is reused for every query, so its growth stays out of most of the timing.
    hits.reserve(16);
    Engine::UiRaycaster::RaycastAll(player, points[0], hits);  // the graphics' places are worked out once
    const double median = Bench::MeasurePointQueries(state, points, [&player, &hits](Vector2 point) {
        return Engine::UiRaycaster::RaycastAll(player, point, hits);
    });
    hits.clear();
    Bench::Report({"engine: UI ray-cast-all over 200 elements",
                   median,
                   "us",
                   Bench::Target::AtMost(10),
                   "",
                   std::numeric_limits<double>::quiet_NaN(),
                   {}});
}
BENCHMARK(BM_EngineUiRaycastAll200Elements)->MinTime(1.0)->UseRealTime();

}  // namespace
