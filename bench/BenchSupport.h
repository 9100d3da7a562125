#pragma once

// Small pieces the benchmarks share: a temporary folder, percentiles of timed samples, the usual
// counters, and a process with its singletons fresh and the console log off.

#include <benchmark/benchmark.h>
#include <stdlib.h>

#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <stdexcept>
#include <string>
#include <string_view>
#include <system_error>
#include <vector>

#include "base/Reset.h"
#include "engine/Debug.h"

namespace Bench {

// A fresh folder under the system's temporary directory ("<name>-XXXXXX"), removed at the end.
class TempFolder {
public:
    explicit TempFolder(std::string_view name) {
        std::string pattern = (std::filesystem::temp_directory_path() / name).string() + "-XXXXXX";
        if (::mkdtemp(pattern.data()) == nullptr) {
            throw std::runtime_error("bench: cannot create a temporary folder");
        }
        path_ = pattern;
    }
    ~TempFolder() {
        std::error_code ec;
        std::filesystem::remove_all(path_, ec);
    }
    TempFolder(const TempFolder&) = delete;
    TempFolder& operator=(const TempFolder&) = delete;

    const std::filesystem::path& Path() const { return path_; }

private:
    std::filesystem::path path_;
};

// The p-th percentile (0..1) of the samples, by the nearest rank; 0 for none.
inline double Percentile(std::vector<double> values, double p) {
    if (values.empty()) {
        return 0.0;
    }
    std::sort(values.begin(), values.end());
    std::size_t index = static_cast<std::size_t>(p * static_cast<double>(values.size() - 1) + 0.5);
    return values[std::min(index, values.size() - 1)];
}

// Items processed (items per iteration) and, under the name, their count per second.
inline void ItemRate(benchmark::State& state, const char* name, std::int64_t itemsPerIteration = 1) {
    const std::int64_t items = state.iterations() * itemsPerIteration;
    state.SetItemsProcessed(items);
    state.counters[name] = benchmark::Counter(static_cast<double>(items), benchmark::Counter::kIsRate);
}

// Items processed and, under the name, the time one item takes (items per iteration).
inline void TimePerItem(benchmark::State& state, const char* name, std::int64_t itemsPerIteration) {
    state.SetItemsProcessed(state.iterations() * itemsPerIteration);
    state.counters[name] =
        benchmark::Counter(static_cast<double>(itemsPerIteration),
                           benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}

// For its scope: every process-wide singleton reset and the console log off. At the end the
// singletons are reset again, which also turns the console back on.
class QuietSingletons {
public:
    QuietSingletons() {
        ::Base::ResetAllSingletons();
        Engine::Debug::SetConsoleEnabled(false);
    }
    ~QuietSingletons() { ::Base::ResetAllSingletons(); }
    QuietSingletons(const QuietSingletons&) = delete;
    QuietSingletons& operator=(const QuietSingletons&) = delete;
};

}  // namespace Bench
