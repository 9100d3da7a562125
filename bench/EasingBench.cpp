#include <benchmark/benchmark.h>

#include <array>
#include <chrono>
#include <cmath>
#include <cstddef>
#include <utility>
#include <vector>

#include "bench/BenchSummary.h"
#include "engine/Math/Vector3.h"
#include "game/model/Easing/Easing.h"

namespace {

using F = Easing::Functions;
constexpr int kCurves = 31;

// Progress values spread over 0..1, so that both halves of the in-out curves and every Bounce
// branch run.
const std::array<float, 64>& Inputs() {
    static const std::array<float, 64> inputs = [] {
        std::array<float, 64> values{};
        for (std::size_t i = 0; i < values.size(); ++i) {
            values[i] = static_cast<float>((i * 37) % 64) / 63.0f;
        }
        return values;
    }();
    return inputs;
}

// One curve: Interpolate with the curve's value against a direct call of its family operation,
// alternating in one loop. The value reaches Interpolate at run time, as from an animation.
template <float (*Op)(float)>
Bench::PairTiming OneCurve(F function) {
    const std::array<float, 64>& inputs = Inputs();
    std::size_t n = 0;
    benchmark::DoNotOptimize(function);
    return Bench::Interleave(
        [&] { benchmark::DoNotOptimize(Easing::Interpolate(inputs[n++ & 63], function)); },
        [&] { benchmark::DoNotOptimize(Op(inputs[n++ & 63])); }, 500, 101);
}

using CurveTiming = Bench::PairTiming (*)(F);
// clang-format off
constexpr CurveTiming kCurveTimings[kCurves] = {
    OneCurve<Easing::Linear>,
    OneCurve<Easing::Quadratic::In>,   OneCurve<Easing::Quadratic::Out>,   OneCurve<Easing::Quadratic::InOut>,
    OneCurve<Easing::Cubic::In>,       OneCurve<Easing::Cubic::Out>,       OneCurve<Easing::Cubic::InOut>,
    OneCurve<Easing::Quartic::In>,     OneCurve<Easing::Quartic::Out>,     OneCurve<Easing::Quartic::InOut>,
    OneCurve<Easing::Quintic::In>,     OneCurve<Easing::Quintic::Out>,     OneCurve<Easing::Quintic::InOut>,
    OneCurve<Easing::Sinusoidal::In>,  OneCurve<Easing::Sinusoidal::Out>,  OneCurve<Easing::Sinusoidal::InOut>,
    OneCurve<Easing::Circular::In>,    OneCurve<Easing::Circular::Out>,    OneCurve<Easing::Circular::InOut>,
    OneCurve<Easing::Exponential::In>, OneCurve<Easing::Exponential::Out>, OneCurve<Easing::Exponential::InOut>,
    OneCurve<Easing::Elastic::In>,     OneCurve<Easing::Elastic::Out>,     OneCurve<Easing::Elastic::InOut>,
    OneCurve<Easing::Back::In>,        OneCurve<Easing::Back::Out>,        OneCurve<Easing::Back::InOut>,
    OneCurve<Easing::Bounce::In>,      OneCurve<Easing::Bounce::Out>,      OneCurve<Easing::Bounce::InOut>,
};
// clang-format on

// Every curve in turn through Interpolate: the curve changes with each call.
float AllThroughInterpolate(float p) {
    float sum = 0.0f;
    for (int f = 0; f < kCurves; ++f) {
        sum += Easing::Interpolate(p, static_cast<F>(f));
    }
    return sum;
}

// Seconds per call of fn: the median over rounds of blocks of calls.
template <class Fn>
double SecondsPerCall(Fn&& fn, int callsPerBlock, int rounds) {
    std::vector<double> seconds;
    seconds.reserve(static_cast<std::size_t>(rounds));
    for (int r = 0; r < rounds; ++r) {
        const auto start = std::chrono::steady_clock::now();
        for (int i = 0; i < callsPerBlock; ++i) {
            fn();
        }
        seconds.push_back(std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count() /
                          callsPerBlock);
    }
    return Bench::MedianOf(std::move(seconds));
}

// Interpolate per call, averaged over the 31 curves, against direct calls of the family
// operations. The counters add the same with the curve changing on every call ("mixed"), where
// the dispatch's jump can no longer be predicted.
void BM_Easing_InterpolateAllCurves(benchmark::State& state) {
    const std::array<float, 64>& inputs = Inputs();
    std::size_t n = 0;
    for (auto _ : state) {
        benchmark::DoNotOptimize(AllThroughInterpolate(inputs[n++ & 63]));
    }
    state.SetItemsProcessed(state.iterations() * kCurves);
    double ours = 0.0;
    double direct = 0.0;
    for (int f = 0; f < kCurves; ++f) {
        const Bench::PairTiming t = kCurveTimings[f](static_cast<F>(f));
        ours += t.ours;
        direct += t.peer;
    }
    const double oursNs = ours / kCurves * 1e9;
    const double directNs = direct / kCurves * 1e9;
    const double mixed =
        SecondsPerCall([&] { benchmark::DoNotOptimize(AllThroughInterpolate(inputs[n++ & 63])); }, 50, 101);
    state.counters["ns_per_call"] = oursNs;
    state.counters["direct_ns"] = directNs;
    state.counters["mixed_ns"] = mixed / kCurves * 1e9;
    Bench::Report({"easing: Interpolate, mean of the 31 curves", oursNs, "ns", Bench::Target::AtMost(10),
                   "direct call of the family operation", oursNs / directNs, Bench::Target::AtMost(1.25)});
}
BENCHMARK(BM_Easing_InterpolateAllCurves)->MinTime(0.5);

// Vector3Tween over the 31 curves in turn, inside the tween (t below 1).
void BM_Easing_Vector3Tween(benchmark::State& state) {
    const std::array<float, 64>& inputs = Inputs();
    const Engine::Vector3 start(0.25f, -1.0f, 3.0f);
    const Engine::Vector3 target(4.0f, 2.5f, -0.5f);
    std::size_t n = 0;
    int curve = 0;
    auto tween = [&] {
        const float curr = inputs[n++ & 63] * 0.999f;
        curve = curve == kCurves - 1 ? 0 : curve + 1;
        benchmark::DoNotOptimize(Easing::Vector3Tween(start, target, curr, 1.0f, static_cast<F>(curve)));
    };
    for (auto _ : state) {
        tween();
    }
    state.SetItemsProcessed(state.iterations());
    const double ns = SecondsPerCall(tween, 1000, 400) * 1e9;
    state.counters["ns_per_call"] = ns;
    Bench::Report({"easing: Vector3Tween", ns, "ns", Bench::Target::AtMost(15), "", std::nan(""),
                   Bench::Target::Any()});
}
BENCHMARK(BM_Easing_Vector3Tween)->MinTime(0.5);

}  // namespace
