// Arbitrary text into the line cipher's decrypt path: it either gives valid UTF-8 text or
// refuses with CryptoError; nothing else may come out. The key and IV are random for the run.
#include <openssl/rand.h>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "base/Base64.h"
#include "base/Hex.h"
#include "base/Utf8.h"
#include "framework/core/Crypto/CryptoError.h"
#include "framework/core/Crypto/RijndaelConverter.h"

using Corvane::Framework::Core::Crypto::CryptoError;
using Corvane::Framework::Core::Crypto::RijndaelConverter;

namespace {

std::vector<std::uint8_t> RandomBytes(std::size_t n) {
    std::vector<std::uint8_t> bytes(n);
    if (RAND_bytes(bytes.data(), static_cast<int>(n)) != 1) {
        std::abort();
    }
    return bytes;
}

RijndaelConverter& Converter() {
    static RijndaelConverter converter = [] {
        const std::vector<std::uint8_t> keyBytes = RandomBytes(16);
        const std::string key =
            Base::HexLower(std::string_view(reinterpret_cast<const char*>(keyBytes.data()), keyBytes.size()));
        return RijndaelConverter(key, RandomBytes(16));
    }();
    return converter;
}

bool Blank(const std::string& s) {
    return s.find_first_not_of(" \t\n\r\v\f") == std::string::npos;
}

// Decrypts or refuses; a decrypted text is always valid UTF-8.
void DecryptOrRefuse(RijndaelConverter& converter, const std::string& text) {
    try {
        const std::string plain = converter.Decrypt(text);
        if (!Base::IsValidUtf8(plain)) {
            std::abort();
        }
    } catch (const CryptoError&) {
        // refused: not Base64, not whole blocks, or a bad padding length
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string text(reinterpret_cast<const char*>(data), size);
    RijndaelConverter& converter = Converter();
    DecryptOrRefuse(converter, text);
    // The same bytes taken as ciphertext (cut to whole blocks), to reach the padding check and
    // the UTF-8 reading with arbitrary plaintext.
    if (size >= 16) {
        DecryptOrRefuse(converter, Base::Base64Encode(text.substr(0, size / 16 * 16)));
    }
    // Whatever decrypts as text also encrypts and comes back unchanged.
    if (!Blank(text) && Base::IsValidUtf8(text) && converter.Decrypt(converter.Encrypt(text)) != text) {
        std::abort();
    }
    return 0;
}
