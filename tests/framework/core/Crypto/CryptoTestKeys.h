#pragma once

// Random keys and IVs for the cipher tests: nothing here is a real key.

#include <openssl/rand.h>

#include <cstdint>
#include <stdexcept>
#include <string>
#include <vector>

#include "base/Hex.h"

namespace CryptoTestKeys {

inline std::vector<std::uint8_t> RandomBytes(std::size_t n) {
    std::vector<std::uint8_t> bytes(n);
    if (RAND_bytes(bytes.data(), static_cast<int>(n)) != 1) {
        throw std::runtime_error("no random bytes");
    }
    return bytes;
}

inline std::string Hex(const std::vector<std::uint8_t>& bytes) {
    return Base::HexLower(std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size()));
}

inline std::string RandomKeyText() {
    return Hex(RandomBytes(16));
}

}  // namespace CryptoTestKeys
