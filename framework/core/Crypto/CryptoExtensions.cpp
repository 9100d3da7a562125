/*
 * Both functions are one-shot calls into OpenSSL's EVP layer that keep no state: the library fills
 * a stack buffer sized for its largest digest, only the bytes it reports as written are encoded,
 * and a failed call throws CryptoError.
 */
#include "framework/core/Crypto/CryptoExtensions.h"

#include <openssl/evp.h>

#include "base/Base64.h"
#include "base/Hex.h"
#include "framework/core/Crypto/CryptoError.h"

namespace Corvane::Framework::Core::Crypto {

std::string CryptoExtensions::ToMD5(std::string_view input) {
    unsigned char digest[EVP_MAX_MD_SIZE];
    unsigned int length = 0;
    if (EVP_Digest(input.data(), input.size(), digest, &length, EVP_md5(), nullptr) != 1) {
        throw CryptoError("MD5 digest failed");
    }
    // MD5 sets length to 16, which gives the 32 digits; the rest of the buffer is uninitialised
    // and must stay out of the text.
    return Base::HexLower(std::string_view(reinterpret_cast<const char*>(digest), length));
}

std::string CryptoExtensions::ToHMACSHA1(std::string_view input, std::string_view secretKey) {
    unsigned char mac[EVP_MAX_MD_SIZE];
    std::size_t length = 0;
    // An empty key is a valid HMAC key; the library wants a non-null pointer for it.
    static const unsigned char kNoKey = 0;
    const void* key = secretKey.empty() ? static_cast<const void*>(&kNoKey) : secretKey.data();
    static const unsigned char kNoData = 0;
    const auto* data = input.empty() ? &kNoData : reinterpret_cast<const unsigned char*>(input.data());
    if (EVP_Q_mac(nullptr, "HMAC", nullptr, "SHA1", nullptr, key, secretKey.size(), data, input.size(), mac,
                  sizeof mac, &length) == nullptr) {
        throw CryptoError("HMAC-SHA1 signature failed");
    }
    // SHA-1 gives 20 bytes, so the Base64 text has 28 characters, the last one '='.
    return Base::Base64Encode(std::string_view(reinterpret_cast<const char*>(mac), length));
}

}  // namespace Corvane::Framework::Core::Crypto
