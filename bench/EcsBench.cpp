// The entity-component layer against a plain structure-of-arrays loop doing the same work (the
// floor), each pair measured in one run: peak memory of a round of a million entities, creating
// and destroying them, walking a group, replacing a watched component and a reactive run.
#include <benchmark/benchmark.h>
#include <malloc.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "bench/BenchSummary.h"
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

constexpr int kMillion = 1000000;
constexpr int kColors = 16;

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

// The floor: entities as numbers into plain arrays, a component mask per entity, a free list
// threaded through the entities, and no events, owners or checks.
class SoaWorld {
public:
    static constexpr std::uint32_t kNone = 0xffffffffu;
    static constexpr std::uint8_t kHasPosition = 1;
    static constexpr std::uint8_t kHasVelocity = 2;
    static constexpr std::uint8_t kHasColor = 4;

    std::uint32_t Create() {
        std::uint32_t e;
        if (freeHead_ != kNone) {
            e = freeHead_;
            freeHead_ = next_[e];
        } else {
            e = static_cast<std::uint32_t>(creation_.size());
            creation_.push_back(0);
            next_.push_back(kNone);
            mask_.push_back(0);
            position.emplace_back();
            velocity.emplace_back();
            color.emplace_back();
        }
        creation_[e] = nextCreation_++;
        mask_[e] = 0;
        return e;
    }
    void AddPosition(std::uint32_t e, float x, float y, float z) {
        position[e].x = x, position[e].y = y, position[e].z = z;
        mask_[e] |= kHasPosition;
    }
    void AddVelocity(std::uint32_t e, float x, float y, float z) {
        velocity[e].x = x, velocity[e].y = y, velocity[e].z = z;
        mask_[e] |= kHasVelocity;
    }
    void AddColor(std::uint32_t e, int index) {
        color[e].index = index;
        mask_[e] |= kHasColor;
    }
    bool HasColor(std::uint32_t e) const { return (mask_[e] & kHasColor) != 0; }
    void Destroy(std::uint32_t e) {
        mask_[e] = 0;
        next_[e] = freeHead_;
        freeHead_ = e;
    }

    std::vector<BenchPosition> position;
    std::vector<BenchVelocity> velocity;
    std::vector<BenchColor> color;

private:
    std::vector<int> creation_;
    std::vector<std::uint32_t> next_;
    std::vector<std::uint8_t> mask_;
    std::uint32_t freeHead_ = kNone;
    int nextCreation_ = 0;
};

// One round: an entity with two value components in every place of made, then all destroyed.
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

void CreateAndDestroy(SoaWorld& world, std::vector<std::uint32_t>& made) {
    for (std::size_t i = 0; i < made.size(); ++i) {
        const std::uint32_t e = world.Create();
        world.AddPosition(e, 1, 2, 3);
        world.AddVelocity(e, 4, 5, 6);
        made[i] = e;
    }
    for (std::uint32_t e : made) {
        world.Destroy(e);
    }
}

double Seconds(std::chrono::steady_clock::time_point since) {
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - since).count();
}

// Like Bench::Interleave, for sides that need work around the part that counts: each side times
// itself and returns its seconds. The sides alternate, each round starting with the other one;
// the result is the median of each side.
template <class Ours, class Floor>
Bench::PairTiming InterleaveSelfTimed(Ours&& ours, Floor&& floor, int rounds) {
    std::vector<double> a;
    std::vector<double> b;
    for (int r = 0; r < rounds; ++r) {
        if (r % 2 == 0) {
            a.push_back(ours());
            b.push_back(floor());
        } else {
            b.push_back(floor());
            a.push_back(ours());
        }
    }
    return {Bench::MedianOf(std::move(a)), Bench::MedianOf(std::move(b))};
}

// Shows a pair in the benchmark's own table (nanoseconds per entity, ours and the floor, and ours
// over the floor) and reports our figure to the summary.
void ReportPerEntity(benchmark::State& state, const std::string& name, const Bench::PairTiming& t,
                     double entities, Bench::Target target) {
    const double ours = t.ours / entities * 1e9;
    const double floor = t.peer / entities * 1e9;
    state.counters["ns_per_entity"] = ours;
    state.counters["floor_ns"] = floor;
    state.counters["x_floor"] = ours / floor;
    Bench::Report({name, ours, "ns", target, "SoA floor", ours / floor, Bench::Target::Any()});
}

// --- peak memory -------------------------------------------------------------------------------

// Resident memory of a child process that runs one case: as inherited from the parent at the
// fork, at the case's mark (its peak so far) and at its end.
struct ChildMemory {
    double startMB = 0;
    double markMB = 0;
    double peakMB = 0;
};

double PeakMB() {
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return static_cast<double>(usage.ru_maxrss) * 1024.0 / 1e6;  // ru_maxrss is in KiB
}

double ResidentMB() {
    long pages = 0;
    long resident = 0;
    if (FILE* f = std::fopen("/proc/self/statm", "r")) {
        if (std::fscanf(f, "%ld %ld", &pages, &resident) != 2) {
            resident = 0;
        }
        std::fclose(f);
    }
    return static_cast<double>(resident) * static_cast<double>(sysconf(_SC_PAGESIZE)) / 1e6;
}

// Runs run(mark) in a forked child; run calls mark() once at the point whose peak it wants to
// see. False when the child could not be started or did not report.
template <class Run>
bool InChild(Run&& run, ChildMemory& out) {
    malloc_trim(0);  // hand the parent's free heap back, so the child inherits less
    int fds[2];
    if (pipe(fds) != 0) {
        return false;
    }
    const pid_t pid = fork();
    if (pid < 0) {
        close(fds[0]);
        close(fds[1]);
        return false;
    }
    if (pid == 0) {
        close(fds[0]);
        ChildMemory m;
        m.startMB = ResidentMB();
        run([&m] { m.markMB = PeakMB(); });
        m.peakMB = PeakMB();
        const bool written = write(fds[1], &m, sizeof m) == static_cast<ssize_t>(sizeof m);
        _exit(written ? 0 : 1);
    }
    close(fds[1]);
    const bool read = ::read(fds[0], &out, sizeof out) == static_cast<ssize_t>(sizeof out);
    close(fds[0]);
    int status = 0;
    waitpid(pid, &status, 0);
    return read && WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

// One round of a million entities with two value components: created (the mark: all alive),
// then destroyed. The peak must not rise while destroying.
void BM_EcsMemoryRound(benchmark::State& state) {
    ChildMemory ours;
    ChildMemory floor;
    bool ok = true;
    for (auto _ : state) {
        ok = InChild(
                 [](auto mark) {
                     auto context = MakeContext();
                     std::vector<BenchEntity*> made(kMillion);
                     for (BenchEntity*& e : made) {
                         e = context->CreateEntity();
                         e->AddPosition(1, 2, 3);
                         e->AddVelocity(4, 5, 6);
                     }
                     mark();
                     for (BenchEntity* e : made) {
                         e->Destroy();
                     }
                     benchmark::DoNotOptimize(context.get());
                 },
                 ours) &&
             InChild(
                 [](auto mark) {
                     SoaWorld world;
                     std::vector<std::uint32_t> made(kMillion);
                     for (std::uint32_t& e : made) {
                         e = world.Create();
                         world.AddPosition(e, 1, 2, 3);
                         world.AddVelocity(e, 4, 5, 6);
                     }
                     mark();
                     for (std::uint32_t e : made) {
                         world.Destroy(e);
                     }
                     benchmark::DoNotOptimize(&world);
                 },
                 floor);
    }
    if (!ok) {
        state.SkipWithError("the measuring child process failed");
        return;
    }
    state.counters["peak_MB"] = ours.peakMB;
    state.counters["alive_MB"] = ours.markMB;
    state.counters["inherited_MB"] = ours.startMB;
    state.counters["floor_peak_MB"] = floor.peakMB;
    state.counters["x_floor"] = ours.peakMB / floor.peakMB;
    Bench::Report({"ecs: peak RSS, round of 1M entities x 2 components", ours.peakMB, "MB",
                   Bench::Target::AtMost(80), "SoA floor", ours.peakMB / floor.peakMB, Bench::Target::Any()});
    Bench::Report({"ecs: peak RSS rise while destroying 1M", ours.peakMB - ours.markMB, "MB",
                   Bench::Target::AtMost(0.5), "SoA floor", std::nan(""), Bench::Target::Any()});
}
BENCHMARK(BM_EcsMemoryRound)->Iterations(1)->Unit(benchmark::kMillisecond);

// --- create and destroy ------------------------------------------------------------------------

// Create a million entities with two value components, then destroy them all; the context and its
// pools stay, as in play.
void BM_EcsCreateAndDestroy(benchmark::State& state) {
    auto context = MakeContext();
    std::vector<BenchEntity*> made(kMillion);
    SoaWorld world;
    std::vector<std::uint32_t> handles(kMillion);
    Bench::PairTiming t;
    for (auto _ : state) {
        t = Bench::Interleave([&] { CreateAndDestroy(*context, made); },
                              [&] { CreateAndDestroy(world, handles); }, 1, 9);
    }
    ReportPerEntity(state, "ecs: create+destroy 1M, context kept", t, kMillion, Bench::Target::AtMost(110));
}
BENCHMARK(BM_EcsCreateAndDestroy)->Iterations(1)->Unit(benchmark::kMillisecond);

// The same round on a new context each time: every entity, array and component is allocated.
// Making and dropping the context is not counted.
void BM_EcsCreateAndDestroyFreshContext(benchmark::State& state) {
    std::vector<BenchEntity*> made(kMillion);
    std::vector<std::uint32_t> handles(kMillion);
    Bench::PairTiming t;
    for (auto _ : state) {
        t = InterleaveSelfTimed(
            [&] {
                auto context = MakeContext();
                const auto start = std::chrono::steady_clock::now();
                CreateAndDestroy(*context, made);
                return Seconds(start);
            },
            [&] {
                auto world = std::make_unique<SoaWorld>();
                const auto start = std::chrono::steady_clock::now();
                CreateAndDestroy(*world, handles);
                return Seconds(start);
            },
            9);
    }
    ReportPerEntity(state, "ecs: create+destroy 1M, fresh context", t, kMillion, Bench::Target::AtMost(130));
}
BENCHMARK(BM_EcsCreateAndDestroyFreshContext)->Iterations(1)->Unit(benchmark::kMillisecond);

// --- walking a group ---------------------------------------------------------------------------

struct Populated {
    std::unique_ptr<BenchContext> context = MakeContext();
    SoaWorld world;
    explicit Populated(int n) {
        for (int i = 0; i < n; ++i) {
            BenchEntity* e = context->CreateEntity();
            e->AddPosition(static_cast<float>(i), 0, 0);
            e->AddVelocity(1, 0, 0);
            e->AddColor(i % kColors);
            const std::uint32_t s = world.Create();
            world.AddPosition(s, static_cast<float>(i), 0, 0);
            world.AddVelocity(s, 1, 0, 0);
            world.AddColor(s, i % kColors);
        }
    }
};

float SoaWalk(const SoaWorld& world) {
    float sum = 0;
    const std::size_t n = world.position.size();
    for (std::size_t i = 0; i < n; ++i) {
        sum += world.position[i].x + world.velocity[i].x;
    }
    return sum;
}

// Walk a group of a million entities reading two components, through the typed accessors or
// through the untyped calls.
template <bool Typed>
void WalkGroup(benchmark::State& state, const char* name) {
    Populated p(kMillion);
    auto group = p.context->GetGroup(Ecs::AllOf({kPosition, kVelocity}));
    Bench::PairTiming t;
    for (auto _ : state) {
        t = Bench::Interleave(
            [&] {
                float sum = 0;
                if constexpr (Typed) {
                    for (BenchEntity* e : group.GetEntities()) {
                        sum += e->position().x + e->velocity().x;
                    }
                } else {
                    for (Ecs::Entity* e : group.group().GetEntities()) {
                        sum += static_cast<BenchPosition*>(e->GetComponent(kPosition))->x +
                               static_cast<BenchVelocity*>(e->GetComponent(kVelocity))->x;
                    }
                }
                benchmark::DoNotOptimize(sum);
            },
            [&] { benchmark::DoNotOptimize(SoaWalk(p.world)); }, 4, 15);
    }
    ReportPerEntity(state, name, t, kMillion, Bench::Target::AtMost(5.5));
}
void BM_EcsIterateGroupTyped(benchmark::State& state) {
    WalkGroup<true>(state, "ecs: walk group of 1M, 2 components, typed");
}
void BM_EcsIterateGroupUntyped(benchmark::State& state) {
    WalkGroup<false>(state, "ecs: walk group of 1M, 2 components, untyped");
}
BENCHMARK(BM_EcsIterateGroupTyped)->Iterations(1)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_EcsIterateGroupUntyped)->Iterations(1)->Unit(benchmark::kMillisecond);

// --- replacing a watched component -------------------------------------------------------------

constexpr int kWatched = 100000;

// The floor's bookkeeping for a replaced colour: the entity moves between the buckets of a
// colour index and is recorded once per round, as a collector does.
struct SoaWatchers {
    std::vector<std::vector<std::uint32_t>> buckets = std::vector<std::vector<std::uint32_t>>(kColors);
    std::vector<std::uint32_t> place;
    std::vector<std::uint32_t> stamp;
    std::vector<std::uint32_t> collected;
    std::uint32_t epoch = 1;

    explicit SoaWatchers(const SoaWorld& world) : place(world.color.size()), stamp(world.color.size(), 0) {
        for (std::uint32_t e = 0; e < world.color.size(); ++e) {
            auto& bucket = buckets[static_cast<std::size_t>(world.color[e].index)];
            place[e] = static_cast<std::uint32_t>(bucket.size());
            bucket.push_back(e);
        }
    }

    void Replace(SoaWorld& world, std::uint32_t e, int color) {
        auto& from = buckets[static_cast<std::size_t>(world.color[e].index)];
        const std::uint32_t last = from.back();
        from[place[e]] = last;
        place[last] = place[e];
        from.pop_back();
        world.color[e].index = color;
        auto& to = buckets[static_cast<std::size_t>(color)];
        place[e] = static_cast<std::uint32_t>(to.size());
        to.push_back(e);
        if (stamp[e] != epoch) {
            stamp[e] = epoch;
            collected.push_back(e);
        }
    }
    void Clear() {
        collected.clear();
        ++epoch;
    }
};

// Replace a component watched by three groups, one collector and one entity index; the collector
// is cleared after each round, inside the timing.
template <bool Typed>
void ReplaceWatched(benchmark::State& state, const char* name) {
    Populated p(kWatched);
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
    SoaWatchers watchers(p.world);
    int round = 0;
    int floorRound = 0;
    Bench::PairTiming t;
    for (auto _ : state) {
        t = Bench::Interleave(
            [&] {
                ++round;
                for (std::size_t i = 0; i < entities.size(); ++i) {
                    const int color = static_cast<int>((i + static_cast<std::size_t>(round)) % kColors);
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
            },
            [&] {
                ++floorRound;
                for (std::uint32_t e = 0; e < kWatched; ++e) {
                    watchers.Replace(
                        p.world, e, static_cast<int>((e + static_cast<std::uint32_t>(floorRound)) % kColors));
                }
                watchers.Clear();
            },
            4, 15);
    }
    ReportPerEntity(state, name, t, kWatched, Bench::Target::AtMost(90));
    collector.reset();
}
void BM_EcsReplaceWatchedTyped(benchmark::State& state) {
    ReplaceWatched<true>(state, "ecs: replace watched (3 groups, collector, index), typed");
}
void BM_EcsReplaceWatchedUntyped(benchmark::State& state) {
    ReplaceWatched<false>(state, "ecs: replace watched (3 groups, collector, index), untyped");
}
BENCHMARK(BM_EcsReplaceWatchedTyped)->Iterations(1)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_EcsReplaceWatchedUntyped)->Iterations(1)->Unit(benchmark::kMillisecond);

// --- a reactive run ----------------------------------------------------------------------------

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
// step's own (small) work, release and clear. The changes that record them are not timed; the
// floor walks a list of recorded entity numbers, filters and sums the same way.
void BM_EcsReactiveRun(benchmark::State& state) {
    Populated p(kWatched);
    auto system = std::make_unique<SumSystem>(*p.context);
    std::vector<BenchEntity*> entities = p.context->GetEntities().ToVector();
    std::vector<std::uint32_t> recorded;
    std::vector<std::uint32_t> buffer;
    float floorSum = 0;
    int round = 0;
    Bench::PairTiming t;
    for (auto _ : state) {
        t = InterleaveSelfTimed(
            [&] {
                ++round;
                for (BenchEntity* e : entities) {
                    e->ReplaceColor(round & (kColors - 1));
                }
                const auto start = std::chrono::steady_clock::now();
                static_cast<Ecs::IExecuteSystem&>(*system).Execute();
                return Seconds(start);
            },
            [&] {
                for (std::uint32_t e = 0; e < kWatched; ++e) {
                    recorded.push_back(e);
                }
                const auto start = std::chrono::steady_clock::now();
                for (std::uint32_t e : recorded) {
                    if (p.world.HasColor(e)) {
                        buffer.push_back(e);
                    }
                }
                recorded.clear();
                for (std::uint32_t e : buffer) {
                    floorSum += p.world.position[e].x;
                }
                buffer.clear();
                return Seconds(start);
            },
            31);
    }
    benchmark::DoNotOptimize(system->sum);
    benchmark::DoNotOptimize(floorSum);
    ReportPerEntity(state, "ecs: reactive run over 100k recorded", t, kWatched, Bench::Target::Any());
    system.reset();
}
BENCHMARK(BM_EcsReactiveRun)->Iterations(1)->Unit(benchmark::kMillisecond);

}  // namespace
