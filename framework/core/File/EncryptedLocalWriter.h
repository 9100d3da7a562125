#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <string_view>

#include "framework/core/Crypto/RijndaelConverter.h"
#include "framework/core/File/LocalFileWriter.h"

namespace Corvane::Framework::Core::File {

// Writes a file of encrypted records: each record becomes one line holding the Base64 of its
// AES ciphertext; a blank record becomes an empty line.
class EncryptedLocalWriter : public LocalFileWriter {
public:
    // The key (32 hexadecimal digits) is checked before the file is created, so a refused key
    // leaves an existing file untouched.
    EncryptedLocalWriter(std::string fileName, std::string_view key, std::span<const std::uint8_t> iv);

    void WriteLine(std::string_view line) override;

private:
    EncryptedLocalWriter(std::string fileName, Crypto::RijndaelConverter converter);

    Crypto::RijndaelConverter _converter;
};

}  // namespace Corvane::Framework::Core::File
