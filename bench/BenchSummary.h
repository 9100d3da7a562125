#pragma once

// The figures the benchmarks stand for, collected while they run and printed as one table at the
// end: figure, value, target, peer, ratio to the peer and whether the target holds. A case
// reports its figure after its timed loop; when a case runs more than once the last report wins.

#include <chrono>
#include <cmath>
#include <cstdint>
#include <limits>
#include <string>
#include <vector>

namespace Bench {

// Which way a figure must go to meet its target.
enum class Goal { None, AtMost, AtLeast };

struct Target {
    Goal goal = Goal::None;
    double value = std::numeric_limits<double>::quiet_NaN();

    static Target AtMost(double v) { return {Goal::AtMost, v}; }
    static Target AtLeast(double v) { return {Goal::AtLeast, v}; }
    static Target Any() { return {}; }
    bool Met(double measured) const;
    std::string Text() const;
};

struct Figure {
    std::string name;  // what was measured, e.g. "log: Warn line, 2 args"
    double value = 0;  // the measured figure
    std::string unit;  // "ns", "lines/s", "MB", ...
    Target target;     // the figure's own target
    std::string peer;  // the peer measured in the same run ("" for none)
    double ratio = std::numeric_limits<double>::quiet_NaN();  // ours to the peer's, as stated by the case
    Target ratioTarget;                                       // the ratio's target
};

// Records (or replaces, by name) one figure of the summary.
void Report(Figure figure);

// The summary table as text; empty when nothing was reported.
std::string SummaryTable();

// Two sides of a comparison measured in one loop, alternating in small blocks so that both see
// the same machine load: seconds per call of each side, as the median over the rounds.
struct PairTiming {
    double ours = 0;
    double peer = 0;
    double Ratio() const { return ours > 0 ? peer / ours : 0; }  // > 1: ours is faster
};

double MedianOf(std::vector<double> values);

template <class Ours, class Peer>
PairTiming Interleave(Ours&& ours, Peer&& peer, int callsPerBlock, int rounds) {
    using Clock = std::chrono::steady_clock;
    std::vector<double> a;
    std::vector<double> b;
    a.reserve(static_cast<std::size_t>(rounds));
    b.reserve(static_cast<std::size_t>(rounds));
    for (int r = 0; r < rounds; ++r) {
        // Alternate which side goes first so neither always runs on a warm cache.
        for (int side = 0; side < 2; ++side) {
            const bool oursNow = (side == 0) == (r % 2 == 0);
            const auto start = Clock::now();
            for (int i = 0; i < callsPerBlock; ++i) {
                if (oursNow) {
                    ours();
                } else {
                    peer();
                }
            }
            const double seconds =
                std::chrono::duration<double>(Clock::now() - start).count() / callsPerBlock;
            (oursNow ? a : b).push_back(seconds);
        }
    }
    return {MedianOf(std::move(a)), MedianOf(std::move(b))};
}

}  // namespace Bench
