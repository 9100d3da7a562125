#pragma once

#include <cstdint>
#include <string>

// What the writer of the preferences kill test writes: its i-th write of a round goes to its own
// key, as a text on even writes and as an integer on odd ones.
namespace KillContent {

inline std::string Key(int round, int i) {
    return "r" + std::to_string(round) + "-" + std::to_string(i);
}

inline bool IsText(int i) {
    return i % 2 == 0;
}

inline std::string Text(int round, int i) {
    return "it's \"" + std::to_string(round) + "\"\nOR " + std::to_string(i) + " \xC3\xBC" +
           std::string(static_cast<std::size_t>(i % 7) * 40, 'x');
}

inline std::int32_t Number(int round, int i) {
    return round * 100000 + i;
}

}  // namespace KillContent
