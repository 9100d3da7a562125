#pragma once

#include <array>
#include <compare>
#include <functional>
#include <optional>
#include <string_view>

#include "game/rules/Services/SaveData.h"

// A dotted numeric version of two to four parts (1.2, 1.2.3, 1.2.3.4). Versions compare part by
// part, a missing part ordering before 0 (1.2 < 1.2.0 < 1.2.0.1).
struct DataVersion {
    // Each part, -1 where the text has none.
    std::array<long long, 4> parts{-1, -1, -1, -1};

    // The version the text spells; nullopt for anything else (fewer than two or more than four
    // parts, an empty part, a character other than a digit or a dot, a part beyond 18 digits).
    static std::optional<DataVersion> Parse(std::string_view text);

    auto operator<=>(const DataVersion&) const = default;
};

// One step of the saved game's migration: the data of version `from` (or any version up to it)
// becomes data of version `to`.
struct MigrationBlock {
    using Function = std::function<SaveData::Data(SaveData::Data)>;

    DataVersion from;
    DataVersion to;
    Function function;
};
