#include "framework/core/Crypto/RijndaelConverter.h"

#include <openssl/crypto.h>
#include <openssl/evp.h>
#include <openssl/rand.h>

#include <array>
#include <cstdint>
#include <cstring>
#include <limits>

#include "base/Base64.h"
#include "base/Hex.h"
#include "base/Text.h"
#include "base/Utf8.h"
#include "framework/core/Crypto/CryptoError.h"

namespace Corvane::Framework::Core::Crypto {

namespace {

[[nodiscard]] bool IsBlank(std::string_view text) {
    for (char c : text) {
        if (c != ' ' && c != '\t' && c != '\n' && c != '\r' && c != '\v' && c != '\f') {
            return false;
        }
    }
    return true;
}

// Whether every byte is below 0x80: such text is well-formed UTF-8 as it stands. Eight bytes
// at a time, since records are mostly ASCII and the full decoder looks at one byte at a time.
[[nodiscard]] bool IsAscii(const unsigned char* bytes, std::size_t size) {
    constexpr std::uint64_t kHighBits = 0x8080808080808080u;
    std::uint64_t seen = 0;
    std::size_t i = 0;
    for (; i + 8 <= size; i += 8) {
        std::uint64_t word;
        std::memcpy(&word, bytes + i, sizeof word);
        seen |= word;
    }
    for (; i < size; ++i) {
        seen |= bytes[i];
    }
    return (seen & kHighBits) == 0;
}

struct CtxDeleter {
    void operator()(EVP_CIPHER_CTX* ctx) const { EVP_CIPHER_CTX_free(ctx); }
};
using CtxPtr = std::unique_ptr<EVP_CIPHER_CTX, CtxDeleter>;

struct CipherDeleter {
    void operator()(EVP_CIPHER* cipher) const { EVP_CIPHER_free(cipher); }
};

// Holds key bytes only for as long as the cipher contexts are being set up.
struct KeyBytes {
    std::vector<std::uint8_t> bytes;
    ~KeyBytes() {
        if (!bytes.empty()) {
            OPENSSL_cleanse(bytes.data(), bytes.size());
        }
    }
};

}  // namespace

// Two contexts, each keyed once: the key schedules of encryption and decryption differ.
//
// Every text starts again from the IV, but setting a context up again costs about as much as
// encrypting a few hundred bytes. So each context keeps running: CBC chains every block to the
// block before it, and `chain` is the block the context will chain the next text to (the IV
// after set-up, then the last ciphertext block it saw). Folding IV xor chain into the first
// plaintext block (encryption) or the first output block (decryption) gives exactly the result
// of a fresh start from the IV. After a failure the context is set up from the IV again.
struct RijndaelConverter::Cipher {
    using Block = std::array<std::uint8_t, BlockSize>;

    CtxPtr encrypt;
    CtxPtr decrypt;
    Block iv{};
    Block encryptChain{};
    Block decryptChain{};
    bool encryptReady = false;
    bool decryptReady = false;
    // Scratch space for the padded text, kept between calls to spare an allocation.
    std::string buffer;
    // Filler bytes for the padding, drawn from the random generator in bulk: one call per
    // line would cost more than encrypting a kilobyte. Each byte is handed out once.
    std::array<std::uint8_t, 4096> filler{};
    std::size_t fillerUsed = filler.size();

    void Fill(unsigned char* out, std::size_t n) {
        if (filler.size() - fillerUsed < n) {
            if (RAND_bytes(filler.data(), static_cast<int>(filler.size())) != 1) {
                throw CryptoError("no random bytes for the padding");
            }
            fillerUsed = 0;
        }
        std::memcpy(out, filler.data() + fillerUsed, n);
        fillerUsed += n;
    }

    void Restart(EVP_CIPHER_CTX* ctx, bool forEncryption, Block& chain, bool& ready) {
        const int ok = forEncryption ? EVP_EncryptInit_ex2(ctx, nullptr, nullptr, iv.data(), nullptr)
                                     : EVP_DecryptInit_ex2(ctx, nullptr, nullptr, iv.data(), nullptr);
        if (ok != 1) {
            throw CryptoError("unable to set up the AES cipher");
        }
        chain = iv;
        ready = true;
    }

    void FoldStart(unsigned char* block, const Block& chain) const {
        for (std::size_t k = 0; k < BlockSize; ++k) {
            block[k] ^= static_cast<unsigned char>(iv[k] ^ chain[k]);
        }
    }
};

RijndaelConverter::RijndaelConverter(std::string_view key, std::span<const std::uint8_t> iv) {
    KeyBytes keyBytes{FromHexString(key)};
    if (keyBytes.bytes.size() != KeySize) {
        throw CryptoError("the key must be 16 bytes (32 hexadecimal digits)");
    }
    if (iv.size() != BlockSize) {
        throw CryptoError("the initialisation vector must be 16 bytes");
    }
    std::unique_ptr<EVP_CIPHER, CipherDeleter> cipher(EVP_CIPHER_fetch(nullptr, "AES-128-CBC", nullptr));
    if (!cipher) {
        throw CryptoError("AES-128-CBC is not available");
    }
    auto aes = std::make_unique<Cipher>();
    std::copy(iv.begin(), iv.end(), aes->iv.begin());
    aes->encrypt.reset(EVP_CIPHER_CTX_new());
    aes->decrypt.reset(EVP_CIPHER_CTX_new());
    if (!aes->encrypt || !aes->decrypt ||
        EVP_EncryptInit_ex2(aes->encrypt.get(), cipher.get(), keyBytes.bytes.data(), aes->iv.data(),
                            nullptr) != 1 ||
        EVP_DecryptInit_ex2(aes->decrypt.get(), cipher.get(), keyBytes.bytes.data(), aes->iv.data(),
                            nullptr) != 1 ||
        EVP_CIPHER_CTX_set_padding(aes->encrypt.get(), 0) != 1 ||
        EVP_CIPHER_CTX_set_padding(aes->decrypt.get(), 0) != 1) {
        throw CryptoError("unable to set up the AES cipher");
    }
    aes->encryptChain = aes->iv;
    aes->decryptChain = aes->iv;
    aes->encryptReady = true;
    aes->decryptReady = true;
    _aes = std::move(aes);
}

RijndaelConverter::~RijndaelConverter() = default;
RijndaelConverter::RijndaelConverter(RijndaelConverter&&) noexcept = default;
RijndaelConverter& RijndaelConverter::operator=(RijndaelConverter&&) noexcept = default;

std::vector<std::uint8_t> RijndaelConverter::FromHexString(std::string_view hexString) {
    if (Base::TrimAscii(hexString).empty()) {
        return {};
    }
    if (hexString.size() % 2 != 0) {
        throw CryptoError("the hexadecimal text has an odd number of digits");
    }
    std::vector<std::uint8_t> bytes;
    bytes.reserve(hexString.size() / 2);
    for (std::size_t i = 0; i < hexString.size(); i += 2) {
        const int hi = Base::HexDigitValue(hexString[i]);
        const int lo = Base::HexDigitValue(hexString[i + 1]);
        if (hi < 0 || lo < 0) {
            OPENSSL_cleanse(bytes.data(), bytes.size());
            throw CryptoError("the hexadecimal text holds a character that is not a hexadecimal digit");
        }
        bytes.push_back(static_cast<std::uint8_t>(hi * 16 + lo));
    }
    return bytes;
}

std::string RijndaelConverter::Encrypt(std::string_view value) {
    if (IsBlank(value)) {
        return "";
    }
    if (!_aes) {
        throw CryptoError("the converter was moved from");
    }
    if (value.size() > static_cast<std::size_t>(std::numeric_limits<int>::max()) - BlockSize) {
        throw CryptoError("the text is too long to encrypt");
    }
    Cipher& aes = *_aes;
    const std::size_t padding = BlockSize - value.size() % BlockSize;
    const std::size_t size = value.size() + padding;
    aes.buffer.resize(size);
    auto* bytes = reinterpret_cast<unsigned char*>(aes.buffer.data());
    std::memcpy(bytes, value.data(), value.size());
    aes.Fill(bytes + value.size(), padding - 1);
    bytes[size - 1] = static_cast<unsigned char>(padding);

    if (!aes.encryptReady) {
        aes.Restart(aes.encrypt.get(), true, aes.encryptChain, aes.encryptReady);
    }
    aes.FoldStart(bytes, aes.encryptChain);
    aes.encryptReady = false;
    int written = 0;
    if (EVP_EncryptUpdate(aes.encrypt.get(), bytes, &written, bytes, static_cast<int>(size)) != 1 ||
        static_cast<std::size_t>(written) != size) {
        throw CryptoError("AES encryption failed");
    }
    std::memcpy(aes.encryptChain.data(), bytes + size - BlockSize, BlockSize);
    aes.encryptReady = true;
    return Base::Base64Encode(aes.buffer);
}

std::string RijndaelConverter::Decrypt(std::string_view value) {
    if (IsBlank(value)) {
        return "";
    }
    if (!_aes) {
        throw CryptoError("the converter was moved from");
    }
    std::optional<std::string> decoded = Base::Base64DecodeStrict(value);
    if (!decoded) {
        throw CryptoError("the text is not valid Base64");
    }
    std::string& data = *decoded;
    const std::size_t size = data.size();
    if (size == 0 || size % BlockSize != 0 ||
        size > static_cast<std::size_t>(std::numeric_limits<int>::max())) {
        throw CryptoError("the ciphertext is not a whole number of cipher blocks");
    }
    Cipher& aes = *_aes;
    auto* bytes = reinterpret_cast<unsigned char*>(data.data());
    if (!aes.decryptReady) {
        aes.Restart(aes.decrypt.get(), false, aes.decryptChain, aes.decryptReady);
    }
    Cipher::Block next;
    std::memcpy(next.data(), bytes + size - BlockSize, BlockSize);
    aes.decryptReady = false;
    int written = 0;
    if (EVP_DecryptUpdate(aes.decrypt.get(), bytes, &written, bytes, static_cast<int>(size)) != 1 ||
        static_cast<std::size_t>(written) != size) {
        throw CryptoError("AES decryption failed");
    }
    aes.FoldStart(bytes, aes.decryptChain);
    aes.decryptChain = next;
    aes.decryptReady = true;

    const std::size_t padding = bytes[size - 1];
    if (padding < 1 || padding > BlockSize || padding > size) {
        OPENSSL_cleanse(bytes, size);
        throw CryptoError("the padding is invalid");
    }
    data.resize(size - padding);
    if (IsAscii(bytes, data.size())) {
        return std::move(data);
    }
    return Base::Utf8Sanitize(std::move(data));
}

}  // namespace Corvane::Framework::Core::Crypto
