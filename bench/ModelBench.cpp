#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdint>
#include <vector>

#include "bench/BenchSummary.h"
#include "bench/BenchSupport.h"
#include "game/model/Game/GameContext.h"

namespace {

constexpr int kPosition = GameComponentsLookup::Position;

// Game entities with a group on Position, as the views' event systems keep one.
struct Board {
    explicit Board(int n) {
        game.GetGroup(GameMatcher::Position());
        for (int i = 0; i < n; ++i) {
            entities.push_back(game.CreateEntity());
        }
    }
    GameContext game;
    std::vector<GameEntity*> entities;
};

// Add, replace and remove Position on every entity through the typed accessors.
void TypedCycle(Board& board, float t) {
    for (GameEntity* e : board.entities) {
        e->AddPosition({t, 1.0f, 0.0f});
        e->ReplacePosition({t, 2.0f, 0.0f});
        e->RemovePosition();
    }
}

// The same through the untyped entity calls by index.
void UntypedCycle(Board& board, float t) {
    for (GameEntity* typed : board.entities) {
        Ecs::Entity& e = *typed;
        auto* added = static_cast<PositionComponent*>(e.CreateComponent(kPosition));
        added->value = {t, 1.0f, 0.0f};
        e.AddComponent(kPosition, added);
        auto* replaced = static_cast<PositionComponent*>(e.CreateComponent(kPosition));
        replaced->value = {t, 2.0f, 0.0f};
        e.ReplaceComponent(kPosition, replaced);
        e.RemoveComponent(kPosition);
    }
}

void PerCycle(benchmark::State& state, std::int64_t entities) {
    Bench::TimePerItem(state, "per_cycle", entities);
}

void BM_ModelPositionTyped(benchmark::State& state) {
    Board board(static_cast<int>(state.range(0)));
    float t = 0;
    for (auto _ : state) {
        TypedCycle(board, t += 1.0f);
    }
    PerCycle(state, state.range(0));
}
BENCHMARK(BM_ModelPositionTyped)->Arg(1000);

void BM_ModelPositionUntyped(benchmark::State& state) {
    Board board(static_cast<int>(state.range(0)));
    float t = 0;
    for (auto _ : state) {
        UntypedCycle(board, t += 1.0f);
    }
    PerCycle(state, state.range(0));
}
BENCHMARK(BM_ModelPositionUntyped)->Arg(1000);

// Both, interleaved on one board so that they meet the same caches and pools; reports the time
// of one add-replace-remove cycle of each and typed / untyped.
void BM_ModelPositionTypedVsUntyped(benchmark::State& state) {
    const int n = static_cast<int>(state.range(0));
    Board board(n);
    using Clock = std::chrono::steady_clock;
    Clock::duration typed{}, untyped{};
    float t = 0;
    bool typedFirst = true;
    for (auto _ : state) {
        for (int pass = 0; pass < 2; ++pass) {
            const bool runTyped = (pass == 0) == typedFirst;
            const auto start = Clock::now();
            if (runTyped) {
                TypedCycle(board, t += 1.0f);
            } else {
                UntypedCycle(board, t += 1.0f);
            }
            (runTyped ? typed : untyped) += Clock::now() - start;
        }
        typedFirst = !typedFirst;
    }
    const double cycles = static_cast<double>(state.iterations()) * n;
    const double typedNs = std::chrono::duration<double, std::nano>(typed).count() / cycles;
    const double untypedNs = std::chrono::duration<double, std::nano>(untyped).count() / cycles;
    state.counters["typed_ns"] = typedNs;
    state.counters["untyped_ns"] = untypedNs;
    state.counters["ratio"] = untypedNs > 0 ? typedNs / untypedNs : 0;
    // The typed accessors may cost at most a tenth more, relative to the untyped calls, than when
    // they were first measured (1.02).
    Bench::Report({"model: typed add-replace-remove cycle", typedNs, "ns", Bench::Target::Any(),
                   "untyped entity calls", untypedNs > 0 ? typedNs / untypedNs : 0,
                   Bench::Target::AtMost(1.12)});
}
BENCHMARK(BM_ModelPositionTypedVsUntyped)->Arg(1000)->MinTime(1.0);

}  // namespace
