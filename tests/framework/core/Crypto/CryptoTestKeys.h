#pragma once

// Random keys and IVs for the cipher tests: nothing here is a real key.

#include <openssl/rand.h>

#include <cstdint>
#include <stdexcept>
#include <string>
#include <vector>

namespace CryptoTestKeys {

inline std::vector<std::uint8_t> RandomBytes(std::size_t n) {
    std::vector<std::uint8_t> bytes(n);
    if (RAND_bytes(bytes.data(), static_cast<int>(n)) != 1) {
        throw std::runtime_error("no random bytes");
    }
    return bytes;
}

inline std::string Hex(const std::vector<std::uint8_t>& bytes) {
    static constexpr char kHex[] = "0123456789abcdef";
    std::string out;
    for (std::uint8_t b : bytes) {
        out.push_back(kHex[b >> 4]);
        out.push_back(kHex[b & 0x0F]);
    }
    return out;
}

inline std::string RandomKeyText() {
    return Hex(RandomBytes(16));
}

}  // namespace CryptoTestKeys
