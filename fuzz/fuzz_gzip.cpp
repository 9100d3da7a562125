// Decompression of arbitrary text never crashes and never allocates beyond its limit, and
// compression round-trips every well-formed UTF-8 text.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <exception>
#include <string>

#include "base/Base64.h"
#include "base/Utf8.h"
#include "framework/core/Compression/CompressUtils.h"

namespace {

using Corvane::Framework::Core::Compression::CompressUtils;

void Decompress(const std::string& text) {
    try {
        const std::string out = CompressUtils::DecompressGzip(text);
        if (!Base::IsValidUtf8(out)) {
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
    if (Base::IsValidUtf8(input) && back != input) {
        std::abort();
    }
    if (!Base::IsValidUtf8(back)) {
        std::abort();
    }
    return 0;
}
