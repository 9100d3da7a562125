// The strict decoder accepts exactly what the encoder writes.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "base/Base64.h"

// Runs both directions on every input: text that decodes must encode back to itself, and the same
// bytes taken as raw data must survive encoding and decoding.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    std::string text(reinterpret_cast<const char*>(data), size);
    if (auto decoded = Base::Base64DecodeStrict(text)) {
        if (Base::Base64Encode(*decoded) != text) {
            std::abort();
        }
    }
    if (Base::Base64DecodeStrict(Base::Base64Encode(text)) != text) {
        std::abort();
    }
    return 0;
}
