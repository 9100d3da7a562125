#include "framework/analytics/Libraries/File/BufferFile.h"

#include <exception>
#include <utility>

#include "framework/analytics/AnalyticsErrors.h"
#include "framework/analytics/AnalyticsSettings.h"
#include "framework/analytics/Libraries/File/AtomicFile.h"
#include "framework/core/Crypto/CryptoError.h"
#include "framework/core/File/EncryptedLocalReader.h"

namespace Corvane::Framework::Services::Analytics::SDK::Libraries::File {

BufferFile::BufferFile(std::string path, Logging::Logger& logger) : _path(std::move(path)), _logger(logger) {}

Core::Crypto::RijndaelConverter& BufferFile::Converter() {
    if (!_converter) {
        _converter.emplace(AnalyticsSettings::EncryptionKey(), AnalyticsSettings::EncryptionIV());
    }
    return *_converter;
}

void BufferFile::Load(std::deque<Entry>& entries) {
    // A temporary left by a rewrite that was killed part way holds a list that is not the file's
    // (the new one before the swap, the old one after it); the file itself is whole.
    (void)AtomicFile::RemoveIfPresent(_path + ".tmp");  // one that stays is replaced by the next rewrite
    try {
        Core::File::EncryptedLocalReader reader(_path, AnalyticsSettings::EncryptionKey(),
                                                AnalyticsSettings::EncryptionIV());
        std::size_t lineNumber = 0;
        for (;;) {
            std::optional<std::string> line;
            try {
                line = reader.ReadLine();
            } catch (const Core::Crypto::CryptoError& e) {
                // The reader has consumed the line; the next one is read as usual.
                _logger.Error("Skipped line {0} of the buffer: it is not a readable record", ++lineNumber, e);
                continue;
            }
            if (!line) {
                break;
            }
            ++lineNumber;
            if (line->empty()) {
                continue;
            }
            try {
                entries.push_back(Entry{Event::FromJson(*line), {}});
            } catch (const EventFormatError& e) {
                _logger.Error("Skipped line {0} of the buffer: it is not a readable record", lineNumber, e);
            }
        }
        reader.Close();
    } catch (const std::exception& e) {
        _logger.Error("Failed to load from buffer", e);
    }
}

void BufferFile::Write(std::deque<Entry>& entries) {
    try {
        Core::Crypto::RijndaelConverter& converter = Converter();
        std::size_t size = 0;
        for (Entry& entry : entries) {
            if (entry.line.empty()) {
                entry.line = converter.Encrypt(entry.event.ToJson());
            }
            size += entry.line.size() + 1;
        }
        std::string content;
        content.reserve(size);
        for (const Entry& entry : entries) {
            content += entry.line;
            content.push_back('\n');
        }
        AtomicFile::Replace(_path, content);
    } catch (const std::exception& e) {
        _logger.Error("Failed to write buffer to file", e);
    }
}

}  // namespace Corvane::Framework::Services::Analytics::SDK::Libraries::File
