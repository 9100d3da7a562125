#pragma once

#include <cstdint>
#include <string>
#include <typeinfo>

#include "base/Value.h"
#include "storage/sqlite/SqliteValue.h"

// Helpers shared by the SQLite preferences adapter and its statistics collector.
namespace Corvane::Framework::Services::Persistence::Adapters::PrefsValues {

// The name of a value type as the persistence layer writes it ("System.Int32", "System.String");
// the empty text for none.
std::string TypeNameOf(const std::type_info* type);

// The type of a value, or nullptr for none.
const std::type_info* KindOf(const SQLite::SqliteValue& value);

// A column or converted value as a value of any kind: null for none and the SQL null marker.
::Base::Value ToBase(const SQLite::SqliteValue& value);
// The reverse for the kinds a column can hold; a value of any other kind becomes its text.
SQLite::SqliteValue ToCell(const ::Base::Value& value);

inline bool IsNone(const SQLite::SqliteValue& value) {
    return std::holds_alternative<std::monostate>(value) || std::holds_alternative<SQLite::SqlNull>(value);
}

// Two values are the same when both are none, or both are of one kind and equal. Values of different
// kinds are never the same.
bool SameValue(const SQLite::SqliteValue& a, const SQLite::SqliteValue& b);

}  // namespace Corvane::Framework::Services::Persistence::Adapters::PrefsValues
