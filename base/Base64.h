#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace Base {

// Standard Base64 (RFC 4648 alphabet, with '=' padding) over raw bytes held in a string.
std::string Base64Encode(std::string_view bytes);

// Strict decoding: only the standard alphabet, length a multiple of four, padding only at
// the end and with zero bits in the unused tail. Anything else gives nullopt.
std::optional<std::string> Base64DecodeStrict(std::string_view text);

}  // namespace Base
