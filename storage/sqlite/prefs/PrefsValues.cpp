/*
 * Translates between the SQLite cell variant and the general Base::Value, and names the type a
 * value holds. ToBase and ToCell are the two directions, while KindOf and SameValue look at cells
 * alone. An empty cell and the SQL null marker both count as none in each of them.
 */
#include "storage/sqlite/prefs/PrefsValues.h"

#include "base/TypeName.h"

namespace Corvane::Framework::Services::Persistence::Adapters::PrefsValues {

std::string TypeNameOf(const std::type_info* type) {
    if (!type) {
        return std::string();
    }
    if (*type == typeid(std::int32_t)) {
        return "System.Int32";
    }
    // std::int64_t is long on some platforms and long long on others, so both are tested and share
    // one name.
    if (*type == typeid(std::int64_t) || *type == typeid(long long)) {
        return "System.Int64";
    }
    if (*type == typeid(float)) {
        return "System.Single";
    }
    if (*type == typeid(double)) {
        return "System.Double";
    }
    if (*type == typeid(std::string)) {
        return "System.String";
    }
    if (*type == typeid(bool)) {
        return "System.Boolean";
    }
    if (*type == typeid(::Base::Value)) {
        return "System.Object";
    }
    return ::Base::TypeNameOf(*type);
}

::Base::Value ToBase(const SQLite::SqliteValue& value) {
    return std::visit(
        [](const auto& v) -> ::Base::Value {
            using V = std::decay_t<decltype(v)>;
            if constexpr (std::is_same_v<V, std::monostate> || std::is_same_v<V, SQLite::SqlNull>) {
                return ::Base::Value();
            } else {
                return ::Base::Value(v);
            }
        },
        value);
}

// The kind is kept where a cell has it: a 32-bit integer stays 32 bits wide and a float is not
// widened to double.
SQLite::SqliteValue ToCell(const ::Base::Value& value) {
    if (value.IsNull()) {
        return std::monostate{};
    }
    if (const auto* v = value.TryGet<std::int32_t>()) {
        return *v;
    }
    if (const auto* v = value.TryGet<std::int64_t>()) {
        return *v;
    }
    // Reached where long long is a type of its own beside std::int64_t; the cast picks the 64-bit
    // kind of the cell.
    if (const auto* v = value.TryGet<long long>()) {
        return static_cast<std::int64_t>(*v);
    }
    if (const auto* v = value.TryGet<float>()) {
        return *v;
    }
    if (const auto* v = value.TryGet<double>()) {
        return *v;
    }
    if (const auto* v = value.TryGet<bool>()) {
        return *v;
    }
    if (const auto* v = value.TryGet<std::string>()) {
        return *v;
    }
    return value.ToString();
}

const std::type_info* KindOf(const SQLite::SqliteValue& value) {
    return std::visit(
        [](const auto& v) -> const std::type_info* {
            using V = std::decay_t<decltype(v)>;
            if constexpr (std::is_same_v<V, std::monostate> || std::is_same_v<V, SQLite::SqlNull>) {
                return nullptr;
            } else {
                // The type_info lives as long as the program, so the pointer may be kept.
                return &typeid(V);
            }
        },
        value);
}

bool SameValue(const SQLite::SqliteValue& a, const SQLite::SqliteValue& b) {
    // Has to come before the comparison: an empty cell and an SQL null are different variant
    // alternatives, and == would call them unequal.
    if (IsNone(a) || IsNone(b)) {
        return IsNone(a) && IsNone(b);
    }
    return a == b;
}

}  // namespace Corvane::Framework::Services::Persistence::Adapters::PrefsValues
