#pragma once

#include <string>
#include <string_view>

namespace Corvane::Framework::Core::Crypto {

// Digests and signatures over the UTF-8 bytes of a text.
class CryptoExtensions {
public:
    // MD5 as 32 lower-case hexadecimal digits.
    static std::string ToMD5(std::string_view input);
    // HMAC-SHA1 keyed with the bytes of secretKey, as standard Base64 with padding.
    static std::string ToHMACSHA1(std::string_view input, std::string_view secretKey);
};

}  // namespace Corvane::Framework::Core::Crypto
