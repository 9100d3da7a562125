#pragma once

#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace Corvane::Framework::Core::Crypto {

// A symmetric cipher for one line of text at a time: AES-128 in CBC mode with ISO 10126
// padding (random filler bytes, then one byte giving the padding length, 1 to 16). Every
// call starts again from the initialisation vector given at construction, so each text is
// encrypted on its own. Not thread-safe: one owner, one thread at a time.
class RijndaelConverter {
public:
    static constexpr std::size_t KeySize = 16;
    static constexpr std::size_t BlockSize = 16;

    // key: 32 hexadecimal digits; iv: 16 bytes, used as given. Refuses (CryptoError) a key
    // text with an odd number of digits or a character that is not a hexadecimal digit, and
    // a key or IV of another length.
    RijndaelConverter(std::string_view key, std::span<const std::uint8_t> iv);
    ~RijndaelConverter();
    RijndaelConverter(RijndaelConverter&&) noexcept;
    RijndaelConverter& operator=(RijndaelConverter&&) noexcept;
    RijndaelConverter(const RijndaelConverter&) = delete;
    RijndaelConverter& operator=(const RijndaelConverter&) = delete;

    // Pairs of hexadecimal digits, either case, to bytes. A text that is empty after
    // trimming gives no bytes; an odd number of digits or a non-digit is refused.
    static std::vector<std::uint8_t> FromHexString(std::string_view hexString);

    // "" for a text that is empty or only blanks; otherwise the Base64 of the ciphertext of
    // the text's bytes, untrimmed.
    std::string Encrypt(std::string_view value);

    // "" for a text that is empty or only blanks; otherwise the text of the decrypted bytes
    // (read as UTF-8, ill-formed sequences replaced). Refuses (CryptoError) a text that is
    // not strict Base64, a ciphertext that is not a whole number of blocks, and a padding
    // length byte outside 1..16.
    std::string Decrypt(std::string_view value);

private:
    struct Cipher;
    std::unique_ptr<Cipher> _aes;
};

}  // namespace Corvane::Framework::Core::Crypto
