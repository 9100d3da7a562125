#pragma once

#include <stdexcept>

namespace Corvane::Framework::Core::Crypto {

// A refusal of the cryptographic helpers: a malformed key text, a ciphertext that is not
// Base64 or does not decrypt, or a failure inside the cryptographic library. Messages never
// carry key material.
class CryptoError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

}  // namespace Corvane::Framework::Core::Crypto
