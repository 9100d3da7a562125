// Arbitrary patterns and arguments: formatting never throws or reads out of bounds, and arguments
// handed straight to Format write what the same arguments held in Values write.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "base/Format.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    std::string text(reinterpret_cast<const char*>(data), size);
    std::size_t cut = text.find('\0');
    std::string pattern = text.substr(0, cut);
    std::string arg = cut == std::string::npos ? std::string() : text.substr(cut + 1);
    const Base::DateTime time{2024, 1, 2, 3, 4, 5, 6};
    const std::string out = Base::Format(pattern, arg, 12345, 0.5, true, time, "lit", 'c');
    const std::vector<Base::Value> values = {arg, 12345, 0.5, true, time, "lit", 'c'};
    if (out != Base::Format(pattern, values)) {
        std::abort();
    }
    return 0;
}
