#pragma once

#include <cstdint>
#include <string>
#include <variant>

namespace Corvane::Framework::Services::SQLite {

// The marker a query result holds for a NULL column; distinct from an absent value.
struct SqlNull {
    bool operator==(const SqlNull&) const = default;
};

// The value of a field: absent (monostate), 32- or 64-bit integer, float, double, bool, text
// or the NULL marker. Booleans are stored by SQLite as the integers 1 and 0.
using SqliteValue =
    std::variant<std::monostate, std::int32_t, std::int64_t, float, double, bool, std::string, SqlNull>;

inline bool IsAbsent(const SqliteValue& v) {
    return std::holds_alternative<std::monostate>(v);
}
inline bool IsSqlNull(const SqliteValue& v) {
    return std::holds_alternative<SqlNull>(v);
}

// The invariant text form of a value, for log lines: numbers as the invariant culture writes
// them, booleans "True"/"False", an absent value and NULL as the empty text.
std::string SqliteValueText(const SqliteValue& v);

}  // namespace Corvane::Framework::Services::SQLite
