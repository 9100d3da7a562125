#pragma once

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <iterator>
#include <random>
#include <ranges>

namespace Corvane::Framework::Core::Collections {

class ArrayExtensions {
public:
    // Shuffles the elements in place with a new generator seeded from the clock; every order is
    // equally likely. Fewer than two elements stay as they are.
    template <std::ranges::random_access_range R>
    requires std::ranges::sized_range<R>
    static void Shuffle(R&& array) {
        const auto seed =
            static_cast<std::uint64_t>(std::chrono::system_clock::now().time_since_epoch().count()) ^
            static_cast<std::uint64_t>(std::chrono::steady_clock::now().time_since_epoch().count());
        std::mt19937_64 random(seed);
        using Diff = std::ranges::range_difference_t<R>;
        auto first = std::ranges::begin(array);
        auto n = static_cast<std::size_t>(std::ranges::size(array));
        while (n > 1) {
            std::uniform_int_distribution<std::size_t> draw(0, n - 1);
            const std::size_t k = draw(random);
            --n;
            std::ranges::iter_swap(first + static_cast<Diff>(n), first + static_cast<Diff>(k));
        }
    }
};

}  // namespace Corvane::Framework::Core::Collections
