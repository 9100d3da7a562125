/*
 * Encrypts each record by itself and leaves the line end, the flush and the error handling to
 * LocalFileWriter.
 */
#include "framework/core/File/EncryptedLocalWriter.h"

namespace Corvane::Framework::Core::File {

// Opening the file empties it, so the converter is built first, as an argument of the delegated
// call.
EncryptedLocalWriter::EncryptedLocalWriter(std::string fileName, std::string_view key,
                                           std::span<const std::uint8_t> iv)
    : EncryptedLocalWriter(std::move(fileName), Crypto::RijndaelConverter(key, iv)) {}

EncryptedLocalWriter::EncryptedLocalWriter(std::string fileName, Crypto::RijndaelConverter converter)
    : LocalFileWriter(std::move(fileName)), _converter(std::move(converter)) {}

void EncryptedLocalWriter::WriteLine(std::string_view line) {
    LocalFileWriter::WriteLine(_converter.Encrypt(line));
}

}  // namespace Corvane::Framework::Core::File
