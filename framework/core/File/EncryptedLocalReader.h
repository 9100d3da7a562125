#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "framework/core/Crypto/RijndaelConverter.h"
#include "framework/core/File/LocalFileReader.h"

namespace Corvane::Framework::Core::File {

// Reads a file of encrypted records: one Base64 line of AES ciphertext per record, each line
// encrypted on its own with the file's key and IV.
class EncryptedLocalReader : public LocalFileReader {
public:
    // The key (32 hexadecimal digits) is checked before the file is opened.
    EncryptedLocalReader(std::string fileName, std::string_view key, std::span<const std::uint8_t> iv);

    // The next record, or nullopt at the end of the file. A line that is not Base64 or does
    // not decrypt throws Crypto::CryptoError; nothing is skipped.
    std::optional<std::string> ReadLine() override;
    // Every remaining record, each followed by a line feed, with all trailing line feeds
    // removed; nullopt when there was no record left.
    std::optional<std::string> ReadToEnd() override;

private:
    EncryptedLocalReader(std::string fileName, Crypto::RijndaelConverter converter);

    Crypto::RijndaelConverter _converter;
};

}  // namespace Corvane::Framework::Core::File
