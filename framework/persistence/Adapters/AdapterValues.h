#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "base/Value.h"
#include "framework/persistence/Adapters/IWDataStore.h"

// Helpers shared by the storage back ends: reading stored texts back as values, and the indexer
// write by a value's kind.
namespace Corvane::Framework::Services::Persistence::Adapters::AdapterValues {

// A 32-bit integer in invariant decimal digits, blanks around it allowed; nothing for any other
// text or a number out of range.
std::optional<std::int32_t> ParseInt32(std::string_view text);

// "True" or "False" in any case, blanks around it allowed; nothing for any other text.
std::optional<bool> ParseBool(std::string_view text);

// Throws FormatError for a stored text that does not read as the requested number.
[[noreturn]] void ThrowFormat();

// Writes the value through the store's setter of its kind, without flush: a 32-bit integer, float,
// boolean, 64-bit integer or text. False, and nothing written, for null or a value of another kind.
[[nodiscard]] bool SetByKind(IWDataStore& store, const std::string& key, const ::Base::Value& value);

}  // namespace Corvane::Framework::Services::Persistence::Adapters::AdapterValues
