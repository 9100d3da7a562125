#pragma once

#include <cstdint>
#include <string>
#include <typeinfo>

#include "base/Value.h"

// Helpers shared by the SQLite preferences adapter and its statistics collector.
namespace Corvane::Framework::Services::Persistence::Adapters::PrefsValues {

// The name of a value type as the persistence layer writes it ("System.Int32", "System.String");
// the empty text for none.
std::string TypeNameOf(const std::type_info* type);

// The type of a value, or nullptr for null.
inline const std::type_info* KindOf(const ::Base::Value& value) {
    return value.HasValue() ? &value.Type() : nullptr;
}

// Two values are the same when both are null, or both are of one of the value types and equal.
// Values of different kinds are never the same.
bool SameValue(const ::Base::Value& a, const ::Base::Value& b);

}  // namespace Corvane::Framework::Services::Persistence::Adapters::PrefsValues
