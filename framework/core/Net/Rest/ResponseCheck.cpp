/*
 * Recomputes a response's hash and compares it with the received header, in steps that each set a
 * flag, so a caller can tell where a check ended. An early return leaves the later flags false and
 * the digests empty.
 */
#include "framework/core/Net/Rest/ResponseCheck.h"

#include <openssl/crypto.h>

#include <optional>

#include "base/Base64.h"
#include "framework/core/Crypto/CryptoExtensions.h"

namespace Corvane::Framework::Core::Network::Rest {

ResponseCheck::Result ResponseCheck::Run(const Response::RestBaseResponse* response,
                                         const std::string& sharedSecret) {
    Result result;
    result.checkable =
        response != nullptr && response->Validate() && response->header && !response->header->empty();
    if (!result.checkable) {
        return result;
    }
    std::optional<std::string> validation = response->CreateValidationString(sharedSecret);
    if (!validation || validation->empty()) {
        return result;
    }
    result.hashed = true;
    result.md5Hex = Crypto::CryptoExtensions::ToMD5(*validation);
    // The encoder gets the 32 hex digits as text, not the 16 raw digest bytes.
    result.base64Md5 = Base::Base64Encode(result.md5Hex);
    result.accepted = ConstantTimeEquals(*response->header, result.base64Md5);
    return result;
}

bool ResponseCheck::ConstantTimeEquals(std::string_view a, std::string_view b) {
    // Sizes are compared first, as CRYPTO_memcmp reads a.size() bytes from both.
    return a.size() == b.size() && CRYPTO_memcmp(a.data(), b.data(), a.size()) == 0;
}

}  // namespace Corvane::Framework::Core::Network::Rest
