/*
 * Turns a SqliteValue into log text by visiting the alternative it holds. The two markers without
 * a value are sorted out at compile time, so Base::ToText is instantiated only for real values.
 */
#include "storage/sqlite/SqliteValue.h"

#include "base/Value.h"

namespace Corvane::Framework::Services::SQLite {

std::string SqliteValueText(const SqliteValue& v) {
    return std::visit(
        [](const auto& x) -> std::string {
            using X = std::decay_t<decltype(x)>;
            if constexpr (std::is_same_v<X, std::monostate> || std::is_same_v<X, SqlNull>) {
                return std::string();
            } else {
                return Base::ToText(x);
            }
        },
        v);
}

}  // namespace Corvane::Framework::Services::SQLite
