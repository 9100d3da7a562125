#include <benchmark/benchmark.h>

#include <cstdint>
#include <memory>
#include <vector>

#include "bench/BenchSupport.h"
#include "ecs/Context.h"
#include "ecs/EntityIndex.h"
#include "ecs/ReactiveSystem.h"

namespace {

struct BenchPosition : Ecs::IComponent {
    float x = 0, y = 0, z = 0;
};
struct BenchVelocity : Ecs::IComponent {
    float x = 0, y = 0, z = 0;
};
struct BenchColor : Ecs::IComponent {
    int index = 0;
};
struct BenchFlag : Ecs::IComponent {};

constexpr int kColor = 0;
constexpr int kFlag = 1;
constexpr int kPosition = 2;
constexpr int kVelocity = 3;
constexpr int kTotal = 4;

// The shape of a generated entity: inline accessors over the untyped calls.
class BenchEntity : public Ecs::Entity {
public:
    BenchPosition& position() const { return Get<BenchPosition>(kPosition); }
    BenchVelocity& velocity() const { return Get<BenchVelocity>(kVelocity); }
    void AddPosition(float x, float y, float z) {
        auto* c = CreateComponent<BenchPosition>(kPosition);
        c->x = x, c->y = y, c->z = z;
        AddComponent(kPosition, c);
    }
    void AddVelocity(float x, float y, float z) {
        auto* c = CreateComponent<BenchVelocity>(kVelocity);
        c->x = x, c->y = y, c->z = z;
        AddComponent(kVelocity, c);
    }
    void AddColor(int index) {
        auto* c = CreateComponent<BenchColor>(kColor);
        c->index = index;
        AddComponent(kColor, c);
    }
    void ReplaceColor(int index) {
        auto* c = CreateComponent<BenchColor>(kColor);
        c->index = index;
        ReplaceComponent(kColor, c);
    }
};

using BenchContext = Ecs::ContextOf<BenchEntity>;

std::unique_ptr<BenchContext> MakeContext() {
    return std::make_unique<BenchContext>(
        kTotal, 0,
        Ecs::ContextInfo{
            "Bench",
            {"Color", "Flag", "Position", "Velocity"},
            {&Ecs::ComponentType::Of<BenchColor>(), &Ecs::ComponentType::Of<BenchFlag>(),
             &Ecs::ComponentType::Of<BenchPosition>(), &Ecs::ComponentType::Of<BenchVelocity>()}});
}

void PerEntity(benchmark::State& state, std::int64_t entities) {
    Bench::TimePerItem(state, "per_entity", entities);
}

// One round: an entity with two value components in every slot of made, then all destroyed.
void CreateAndDestroy(BenchContext& context, std::vector<BenchEntity*>& made) {
    for (std::size_t i = 0; i < made.size(); ++i) {
        BenchEntity* e = context.CreateEntity();
        e->AddPosition(1, 2, 3);
        e->AddVelocity(4, 5, 6);
        made[i] = e;
    }
    for (BenchEntity* e : made) {
        e->Destroy();
    }
}

// Create entities with two value components, then destroy them all; the context and its pools
// stay, as in play.
void BM_EcsCreateAndDestroy(benchmark::State& state) {
    const int n = static_cast<int>(state.range(0));
    auto context = MakeContext();
    std::vector<BenchEntity*> made(static_cast<std::size_t>(n));
    for (auto _ : state) {
        CreateAndDestroy(*context, made);
    }
    PerEntity(state, n);
}
BENCHMARK(BM_EcsCreateAndDestroy)->Arg(1000000)->Unit(benchmark::kMillisecond);

// The same round on a new context each time: every entity, array and component is allocated.
void BM_EcsCreateAndDestroyFreshContext(benchmark::State& state) {
    const int n = static_cast<int>(state.range(0));
    std::vector<BenchEntity*> made(static_cast<std::size_t>(n));
    for (auto _ : state) {
        auto context = MakeContext();
        CreateAndDestroy(*context, made);
        state.PauseTiming();
        context.reset();
        state.ResumeTiming();
    }
    PerEntity(state, n);
}
BENCHMARK(BM_EcsCreateAndDestroyFreshContext)->Arg(1000000)->Unit(benchmark::kMillisecond);

struct Populated {
    std::unique_ptr<BenchContext> context = MakeContext();
    explicit Populated(int n) {
        for (int i = 0; i < n; ++i) {
            BenchEntity* e = context->CreateEntity();
            e->AddPosition(static_cast<float>(i), 0, 0);
            e->AddVelocity(1, 0, 0);
            e->AddColor(i % 16);
        }
    }
};

// Walk a group reading two components, through the typed accessors.
void BM_EcsIterateGroupTyped(benchmark::State& state) {
    const int n = static_cast<int>(state.range(0));
    Populated p(n);
    auto group = p.context->GetGroup(Ecs::AllOf({kPosition, kVelocity}));
    for (auto _ : state) {
        float sum = 0;
        for (BenchEntity* e : group.GetEntities()) {
            sum += e->position().x + e->velocity().x;
        }
        benchmark::DoNotOptimize(sum);
    }
    PerEntity(state, n);
}
BENCHMARK(BM_EcsIterateGroupTyped)->Arg(1000000)->Unit(benchmark::kMillisecond);

// The same walk through the untyped calls.
void BM_EcsIterateGroupUntyped(benchmark::State& state) {
    const int n = static_cast<int>(state.range(0));
    Populated p(n);
    Ecs::Group& group = p.context->Context::GetGroup(Ecs::AllOf({kPosition, kVelocity}));
    for (auto _ : state) {
        float sum = 0;
        for (Ecs::Entity* e : group.GetEntities()) {
            sum += static_cast<BenchPosition*>(e->GetComponent(kPosition))->x +
                   static_cast<BenchVelocity*>(e->GetComponent(kVelocity))->x;
        }
        benchmark::DoNotOptimize(sum);
    }
    PerEntity(state, n);
}
BENCHMARK(BM_EcsIterateGroupUntyped)->Arg(1000000)->Unit(benchmark::kMillisecond);

// Replace a component watched by three groups, one collector and one entity index; the collector
// is cleared after each round, inside the timing.
template <bool Typed>
void ReplaceWatched(benchmark::State& state) {
    const int n = static_cast<int>(state.range(0));
    Populated p(n);
    BenchContext& ctx = *p.context;
    ctx.GetGroup(Ecs::AllOf({kColor}));
    ctx.GetGroup(Ecs::AllOf({kColor, kPosition}));
    ctx.GetGroup(Ecs::AllOf({kColor}).NoneOf({kFlag}));
    auto collector = ctx.CreateCollector(Ecs::AllOf({kColor}));
    ctx.AddEntityIndex(std::make_unique<Ecs::EntityIndex<int>>(
        "Color", ctx.Context::GetGroup(Ecs::AllOf({kColor})), kColor,
        [](const Ecs::IComponent& c) { return static_cast<const BenchColor&>(c).index; }));
    std::vector<BenchEntity*> entities = ctx.GetEntities().ToVector();
    collector->ClearCollectedEntities();
    int round = 0;
    for (auto _ : state) {
        ++round;
        for (std::size_t i = 0; i < entities.size(); ++i) {
            const int color = static_cast<int>((i + static_cast<std::size_t>(round)) % 16);
            if constexpr (Typed) {
                entities[i]->ReplaceColor(color);
            } else {
                Ecs::Entity* e = entities[i];
                auto* c = static_cast<BenchColor*>(e->CreateComponent(kColor));
                c->index = color;
                e->ReplaceComponent(kColor, c);
            }
        }
        collector->ClearCollectedEntities();
    }
    PerEntity(state, n);
    collector.reset();
}
void BM_EcsReplaceWatchedTyped(benchmark::State& state) {
    ReplaceWatched<true>(state);
}
void BM_EcsReplaceWatchedUntyped(benchmark::State& state) {
    ReplaceWatched<false>(state);
}
BENCHMARK(BM_EcsReplaceWatchedTyped)->Arg(100000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_EcsReplaceWatchedUntyped)->Arg(100000)->Unit(benchmark::kMillisecond);

class SumSystem : public Ecs::ReactiveSystem<BenchEntity> {
public:
    explicit SumSystem(BenchContext& ctx) : ReactiveSystem(ctx.CreateCollector(Ecs::AllOf({kColor}))) {}
    float sum = 0;

protected:
    bool Filter(BenchEntity& e) override { return e.HasComponent(kColor); }
    void Execute(const std::vector<BenchEntity*>& entities) override {
        for (BenchEntity* e : entities) {
            sum += e->position().x;
        }
    }
};

// One run of a reactive system over the entities its collector recorded: filter, retain, the
// step's own (small) work, release and clear. The changes that record them are not timed.
void BM_EcsReactiveRun(benchmark::State& state) {
    const int n = static_cast<int>(state.range(0));
    Populated p(n);
    auto system = std::make_unique<SumSystem>(*p.context);
    std::vector<BenchEntity*> entities = p.context->GetEntities().ToVector();
    int round = 0;
    for (auto _ : state) {
        state.PauseTiming();
        ++round;
        for (BenchEntity* e : entities) {
            e->ReplaceColor(round & 15);
        }
        state.ResumeTiming();
        static_cast<Ecs::IExecuteSystem&>(*system).Execute();
    }
    benchmark::DoNotOptimize(system->sum);
    PerEntity(state, n);
    system.reset();
}
BENCHMARK(BM_EcsReactiveRun)->Arg(100000)->Unit(benchmark::kMillisecond);

}  // namespace
