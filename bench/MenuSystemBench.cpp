/*
 * Measures what it costs to present a menu and to run its transitions, on two synthetic screens of
 * 20 elements each instead of the game's own layouts. A canvas holds a stretched root, both menus
 * hang under that root, and the manager is added to it once they are in place. The first screen is
 * then presented and left to settle, because the shared turn measurement begins by presenting the
 * second one over it. From there the two alternate, with each Present timed apart from the frames
 * that follow.
 */
#include <benchmark/benchmark.h>

#include "bench/BenchSummary.h"
#include "bench/BenchSupport.h"
#include "bench/MenuTurns.h"
#include "engine/GameObject.h"
#include "engine/Player.h"
#include "engine/Scene.h"
#include "engine/Screen.h"
#include "engine/Tween/Tween.h"
#include "engine/UI/Canvas.h"
#include "engine/UI/CanvasGroup.h"
#include "engine/UI/Image.h"
#include "engine/UI/RectTransform.h"
#include "game/menus/MenuSystem/Menu.h"
#include "game/menus/MenuSystem/MenuManager.h"
#include "game/menus/MenuSystem/TransitionController.h"

namespace {

using Corvane::MenuSystem::Menu;
using Corvane::MenuSystem::MenuManager;
using Corvane::MenuSystem::SlideTarget;
using Corvane::MenuSystem::TransitionController;
using Corvane::MenuSystem::TransitionType;
using Engine::GameObject;
using Engine::Scene;

// Present picks a menu by its type, so two otherwise empty classes are needed for two menus to
// take turns.
class BenchScreenA final : public Menu {};
class BenchScreenB final : public Menu {};

// Anchors at the parent's opposite corners with no extra size make the rect cover its parent
// whatever size that has.
void Stretch(GameObject* o, Engine::Transform* parent) {
    Engine::RectTransform* rect = Engine::RectTransform::Require(*o);
    o->transform()->SetParent(parent, false);
    rect->anchorMin({0, 0});
    rect->anchorMax({1, 1});
    rect->sizeDelta({0, 0});
}

// A full menu of 20 elements that fade, scale and slide in from alternating edges over 0.5 s.
template <class T>
void AddMenu(GameObject* root) {
    GameObject* o = Scene::CreateObject("Menu");
    Stretch(o, root->transform());
    o->AddComponent<T>();
    for (int i = 0; i < 20; ++i) {
        GameObject* e = Scene::CreateObject("Element");
        Engine::RectTransform* rect = Engine::RectTransform::Require(*e);
        e->transform()->SetParent(o->transform(), false);
        rect->sizeDelta({400, 120});
        // Centres run from -800 to 720 in steps of 80; at a height of 120, neighbours overlap by
        // 40.
        rect->anchoredPosition({0, -800.0f + 80.0f * static_cast<float>(i)});
        e->AddComponent<Engine::CanvasGroup>();
        e->AddComponent<Engine::Image>();
        auto* c = e->AddComponent<TransitionController>();
        const TransitionType all = TransitionType::Fade | TransitionType::Scale | TransitionType::Slide;
        c->In.transition = all;
        c->Out.transition = all;
        // Equal durations both ways keep the leaving and the arriving menu moving over the same
        // frames.
        c->In.duration = 0.5f;
        c->Out.duration = 0.5f;
        // OutBack overshoots its end value before settling. Out is given no easing here and keeps
        // the controller's own.
        c->In.easing = Engine::Ease::OutBack;
        c->In.slideTarget = i % 2 == 0 ? SlideTarget::Left : SlideTarget::Right;
        c->Out.slideTarget = SlideTarget::Down;
    }
}

void BM_MenuPresentAndTransitionFrames(benchmark::State& state) {
    Bench::QuietSingletons quiet;
    Engine::Player player;
    Engine::Screen::SetSize(1080, 1920);
    GameObject* canvas = Scene::CreateObject("Canvas");
    canvas->AddComponent<Engine::Canvas>();
    GameObject* root = Scene::CreateObject("Menus");
    Stretch(root, canvas->transform());
    AddMenu<BenchScreenA>(root);
    AddMenu<BenchScreenB>(root);
    auto* manager = root->AddComponent<MenuManager>();
    // Starts with both menus inactive, so that the Present below is what brings the first one up.
    for (Menu* menu : manager->GetAll()) {
        menu->gameObject()->SetActive(false);
    }
    player.Step(1.0f / 60);
    manager->Present<BenchScreenA>(false);
    // 40 frames are 0.67 s, past the 0.5 s transition.
    for (int i = 0; i < 40; ++i) {
        player.Step(1.0f / 60);
    }

    // Both menus' 40 elements run until the transitions end (0.5 s).
    const Bench::MenuTurns turns =
        Bench::MenuTurns::Measure<BenchScreenA, BenchScreenB>(state, player, *manager, 31);
    // A turn's 31 frames last 0.52 s, barely longer than the transitions, so nearly all samples
    // are busy frames. The 99th percentile shows slow frames that the median hides.
    state.counters["frame_p99_us"] = Bench::Percentile(turns.frames, 0.99);
    turns.Report("menus: Present of a full menu, 20 fading, scaling, sliding elements",
                 Bench::Target::AtMost(200), "menus: frame while both menus' transitions run (40 elements)",
                 Bench::Target::AtMost(100));
}
BENCHMARK(BM_MenuPresentAndTransitionFrames)->MinTime(1.0)->UseRealTime();

}  // namespace
