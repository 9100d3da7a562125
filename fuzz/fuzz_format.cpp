// Arbitrary patterns and arguments: formatting never throws or reads out of bounds.
#include <cstddef>
#include <cstdint>
#include <string>

#include "base/Format.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    std::string text(reinterpret_cast<const char*>(data), size);
    std::size_t cut = text.find('\0');
    std::string pattern = text.substr(0, cut);
    std::string arg = cut == std::string::npos ? std::string() : text.substr(cut + 1);
    std::string out = Base::Format(pattern, arg, 12345, 0.5, true, Base::DateTime{2024, 1, 2, 3, 4, 5, 6});
    (void)out;
    return 0;
}
