// Decompression of arbitrary text never crashes and never allocates beyond its limit, and
// compression round-trips every well-formed UTF-8 text.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <exception>
#include <string>

#include "base/Base64.h"
#include "framework/core/Compression/CompressUtils.h"

namespace {

using Corvane::Framework::Core::Compression::CompressUtils;

bool IsWellFormedUtf8(const std::string& s) {
    std::size_t i = 0;
    while (i < s.size()) {
        const auto b0 = static_cast<unsigned char>(s[i]);
        std::size_t need = 0;
        unsigned char lo = 0x80;
        unsigned char hi = 0xBF;
        if (b0 < 0x80) {
            ++i;
            continue;
        } else if (b0 >= 0xC2 && b0 <= 0xDF) {
            need = 1;
        } else if (b0 >= 0xE0 && b0 <= 0xEF) {
            need = 2;
            lo = b0 == 0xE0 ? 0xA0 : 0x80;
            hi = b0 == 0xED ? 0x9F : 0xBF;
        } else if (b0 >= 0xF0 && b0 <= 0xF4) {
            need = 3;
            lo = b0 == 0xF0 ? 0x90 : 0x80;
            hi = b0 == 0xF4 ? 0x8F : 0xBF;
        } else {
            return false;
        }
        if (i + need >= s.size()) {
            return false;
        }
        for (std::size_t k = 1; k <= need; ++k) {
            const auto b = static_cast<unsigned char>(s[i + k]);
            if (b < (k == 1 ? lo : 0x80) || b > (k == 1 ? hi : 0xBF)) {
                return false;
            }
        }
        i += need + 1;
    }
    return true;
}

void Decompress(const std::string& text) {
    try {
        const std::string out = CompressUtils::DecompressGzip(text);
        if (!IsWellFormedUtf8(out)) {
            std::abort();
        }
    } catch (const std::exception&) {
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string input(reinterpret_cast<const char*>(data), size);

    // The input as the text itself, and as the bytes behind a Base64 text so that the fuzzer
    // reaches the length prefix and the gzip stream.
    Decompress(input);
    Decompress(Base::Base64Encode(input));

    const std::string compressed = CompressUtils::CompressGzip(input);
    const std::string back = CompressUtils::DecompressGzip(compressed);
    if (IsWellFormedUtf8(input) && back != input) {
        std::abort();
    }
    if (!IsWellFormedUtf8(back)) {
        std::abort();
    }
    return 0;
}
