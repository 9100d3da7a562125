/*
 * Times lookups in the service locator once 32 services are booted. LoadAll turns an integer
 * sequence into one interface and one implementation per number, puts them in a single batch and
 * loads that into the locator singleton. Both benchmarks do this before their loop, so the loop
 * pays only for GetService and the release of the pointers it returns.
 */
#include <benchmark/benchmark.h>

#include <memory>
#include <utility>

#include "bench/BenchSupport.h"
#include "framework/core/Services/Base/AbstractService.h"
#include "framework/core/Services/Base/ServiceBatch.h"
#include "framework/core/Services/Base/ServiceLocator.h"

namespace ServiceLocatorBenchTypes {

using namespace Corvane::Framework::Core::Services::Base;

// Each N yields a separate type with its own typeid, so one template supplies 32 distinct types to
// look up.
template <int N>
class IBenchService : public IService {
public:
    virtual int Id() const = 0;
};

template <int N>
class BenchService final : public AbstractService, public IBenchService<N> {
public:
    void Awake() override {}
    void Start() override {}
    void Destroy() override {}
    int Id() const override { return N; }
};

template <int... N>
void LoadAll(std::integer_sequence<int, N...>) {
    // The fold over the comma operator runs left to right, so the services join the batch in the
    // order 0 to 31.
    ServiceBatch batch;
    (batch.Add<IBenchService<N>>(std::make_shared<BenchService<N>>()), ...);
    (void)ServiceLocator::Instance().LoadServices(batch);  // no configuration function: always true
}

constexpr int kServices = 32;

}  // namespace ServiceLocatorBenchTypes

namespace {

using namespace ServiceLocatorBenchTypes;

// A typed lookup of a started service among 32 booted ones.
void BM_ServiceLocator_GetService(benchmark::State& state) {
    Bench::QuietSingletons quiet;
    LoadAll(std::make_integer_sequence<int, kServices>());
    auto& locator = ServiceLocator::Instance();
    for (auto _ : state) {
        auto service = locator.GetService<IBenchService<17>>();
        // The result is otherwise unused; this stops the compiler from discarding the lookup.
        benchmark::DoNotOptimize(service.get());
    }
    Bench::ItemRate(state, "lookups/s");
}
BENCHMARK(BM_ServiceLocator_GetService);

// The untyped form, and lookups that go round several types.
void BM_ServiceLocator_GetServiceMixed(benchmark::State& state) {
    Bench::QuietSingletons quiet;
    LoadAll(std::make_integer_sequence<int, kServices>());
    auto& locator = ServiceLocator::Instance();
    for (auto _ : state) {
        auto a = locator.GetService<IBenchService<0>>();
        auto b = locator.GetService<IBenchService<9>>();
        auto c = locator.GetService(typeid(IBenchService<31>));
        auto d = locator.GetService<IBenchService<24>>();
        benchmark::DoNotOptimize(a.get());
        benchmark::DoNotOptimize(b.get());
        benchmark::DoNotOptimize(c.get());
        benchmark::DoNotOptimize(d.get());
    }
    // Four lookups run per iteration, so the rate counts lookups and not passes of the loop.
    Bench::ItemRate(state, "lookups/s", 4);
}
BENCHMARK(BM_ServiceLocator_GetServiceMixed);

}  // namespace
