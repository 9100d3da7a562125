/*
 * Decrypts a file one line at a time on top of the line splitting in LocalFileReader, and rebuilds
 * the full text from the decrypted records.
 */
#include "framework/core/File/EncryptedLocalReader.h"

namespace Corvane::Framework::Core::File {

// The converter is built as an argument, before the base class opens the file, so a refused key
// throws first.
EncryptedLocalReader::EncryptedLocalReader(std::string fileName, std::string_view key,
                                           std::span<const std::uint8_t> iv)
    : EncryptedLocalReader(std::move(fileName), Crypto::RijndaelConverter(key, iv)) {}

EncryptedLocalReader::EncryptedLocalReader(std::string fileName, Crypto::RijndaelConverter converter)
    : LocalFileReader(std::move(fileName)), _converter(std::move(converter)) {}

std::optional<std::string> EncryptedLocalReader::ReadLine() {
    std::optional<std::string> line = ReadRawLine();
    if (!line) {
        return std::nullopt;
    }
    return _converter.Decrypt(*line);
}

std::optional<std::string> EncryptedLocalReader::ReadToEnd() {
    std::string text;
    // Tells the end of the file from blank records: two blank records give "", not nullopt.
    bool any = false;
    while (std::optional<std::string> record = ReadLine()) {
        any = true;
        text += *record;
        text += '\n';
    }
    if (!any) {
        return std::nullopt;
    }
    while (!text.empty() && text.back() == '\n') {
        text.pop_back();
    }
    return text;
}

}  // namespace Corvane::Framework::Core::File
