#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace Corvane::Framework::Core::Compression {

// Gzip compression of texts into a Base64 text. The compressed form is the Base64 of the UTF-8
// byte count (signed 32-bit, little-endian) followed by the gzip stream of those bytes.
class CompressUtils {
public:
    // Texts whose decompressed length exceeds this are refused before anything is allocated.
    static constexpr std::int32_t MaxDecompressedLength = 256 * 1024 * 1024;

    // Throws std::length_error for a text whose length does not fit the prefix.
    static std::string CompressGzip(std::string_view text);

    // Throws std::runtime_error for text that is not Base64, lacks the length prefix, carries a
    // negative or oversized length, is not one complete gzip stream, or decompresses to another
    // length than its prefix gives. Malformed UTF-8 in the result is replaced with U+FFFD.
    static std::string DecompressGzip(std::string_view text);
};

}  // namespace Corvane::Framework::Core::Compression
