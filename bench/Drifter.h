#pragma once

// A field of moving objects for the engine's frame benchmarks: each object drifts a little every
// frame, as a view following its entity does, and carries a collider.

#include <benchmark/benchmark.h>

#include <chrono>
#include <cmath>
#include <vector>

#include "bench/BenchSupport.h"
#include "engine/Behaviour.h"
#include "engine/GameObject.h"
#include "engine/Physics/BoxCollider2D.h"
#include "engine/Player.h"
#include "engine/Scene.h"

namespace Bench {

// Each frame: moves its object a little about where it started.
class Drifter final : public Engine::Behaviour {
protected:
    void Start() override { base_ = transform()->localPosition(); }
    void Update() override {
        phase_ += 0.01f;
        transform()->localPosition({base_.x + std::sin(phase_) * 0.1f, base_.y, 0});
    }

private:
    Engine::Vector3 base_;
    float phase_ = 0;
};

// 300 objects "View" in rows of 20 under a "GameContainer" scaled 0.9, each with a Drifter and a
// box collider; each is handed to more(object) once made (a tween, say).
template <class More>
void BuildDriftingField(More more) {
    Engine::GameObject* container = Engine::Scene::CreateObject("GameContainer");
    container->transform()->localScale({0.9f, 0.9f, 1});
    for (int i = 0; i < 300; ++i) {
        Engine::GameObject* o = Engine::Scene::CreateObject("View");
        o->transform()->SetParent(container->transform(), false);
        o->transform()->localPosition({static_cast<float>(i % 20), static_cast<float>(i / 20), 0});
        o->AddComponent<Drifter>();
        o->AddComponent<Engine::BoxCollider2D>();
        more(o);
    }
}

// One frame of 1/60 s per iteration, each timed: the median in microseconds, also set as the
// counter "median_us" beside "p99_us".
inline double MeasureFrames(benchmark::State& state, Engine::Player& player) {
    std::vector<double> micros;
    for (auto _ : state) {
        const auto start = std::chrono::steady_clock::now();
        player.Step(1.0f / 60);
        micros.push_back(
            std::chrono::duration<double, std::micro>(std::chrono::steady_clock::now() - start).count());
    }
    const double median = Percentile(micros, 0.5);
    state.counters["median_us"] = median;
    state.counters["p99_us"] = Percentile(micros, 0.99);
    return median;
}

}  // namespace Bench
