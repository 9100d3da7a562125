/*
 * Reads a file in chunks into one buffer and cuts lines or the whole rest out of it. Bytes from
 * pos_ on are unread; Fill drops those before it and appends the next chunk. The public reads call
 * Fill when the buffer is used up and clean the UTF-8 only on the assembled text, so a character
 * split between two chunks is whole by then. Derived readers can take the uncleaned bytes through
 * ReadRawLine.
 */
#include "framework/core/File/LocalFileReader.h"

#include <cerrno>
#include <filesystem>
#include <stdexcept>
#include <system_error>

#include "base/Utf8.h"
#include "framework/core/Logging/Logger.h"

namespace Corvane::Framework::Core::File {

namespace {

constexpr std::size_t kChunk = 64 * 1024;

Logging::Logger& Log() {
    static Logging::Logger& logger = Logging::Logger::Factory::Create<LocalFileReader>();
    return logger;
}

}  // namespace

LocalFileReader::LocalFileReader(std::string fileName) : _fileName(std::move(fileName)) {
    // Binary mode keeps carriage returns, which ReadRawLine handles itself; "e" closes the
    // descriptor on exec where the C library supports it.
    reader = std::fopen(_fileName.c_str(), "rbe");
    if (!reader) {
        throw std::filesystem::filesystem_error("unable to open file", std::filesystem::path(_fileName),
                                                std::error_code(errno, std::generic_category()));
    }
}

LocalFileReader::~LocalFileReader() {
    Close();
}

void LocalFileReader::Close() {
    if (!reader) {
        return;
    }
    std::FILE* file = reader;
    // Cleared before fclose, because the handle may not be used again even if closing fails.
    reader = nullptr;
    buffer_.clear();
    pos_ = 0;
    if (std::fclose(file) != 0) {
        Log().Error("unable to close file: {0}", _fileName,
                    std::system_error(errno, std::generic_category(), "fclose"));
    }
}

void LocalFileReader::EnsureOpen() const {
    if (!reader) {
        throw std::logic_error("the file is closed");
    }
}

// Reads the next chunk after the unread bytes; false when nothing new could be read.
bool LocalFileReader::Fill() {
    if (pos_ > 0) {
        buffer_.erase(0, pos_);
        pos_ = 0;
    }
    auto readChunk = [this]() {
        const std::size_t old = buffer_.size();
        buffer_.resize(old + kChunk);
        const std::size_t got = std::fread(buffer_.data() + old, 1, kChunk, reader);
        // Shrinks the buffer to the bytes really read, so its size always marks the end of valid
        // data.
        buffer_.resize(old + got);
        // A chunk that brought some bytes before an error is still delivered; only one that
        // brought none throws.
        if (got == 0 && std::ferror(reader)) {
            throw std::system_error(errno, std::generic_category(), "unable to read file " + _fileName);
        }
        return got;
    };
    std::size_t got = readChunk();
    if (!started_) {
        // A byte-order mark can only be judged once three bytes are in (or the file is shorter).
        while (buffer_.size() < 3 && got > 0) {
            got = readChunk();
        }
        started_ = true;
        if (buffer_.compare(0, 3, "\xEF\xBB\xBF") == 0) {
            pos_ = 3;
        }
        // Judged by unread bytes, not by the last read: a two-byte file ends with got at 0 yet has
        // data, while a file holding just the mark has 3 > 3, false, and counts as empty.
        return buffer_.size() > pos_;
    }
    return got > 0;
}

std::optional<std::string> LocalFileReader::ReadRawLine() {
    EnsureOpen();
    std::string line;
    bool any = false;
    for (;;) {
        if (pos_ == buffer_.size() && !Fill()) {
            // After "a\n" the next call finds nothing and returns nullopt, so a final terminator
            // adds no empty line.
            if (!any) {
                return std::nullopt;
            }
            return line;
        }
        any = true;
        const std::size_t end = buffer_.find_first_of("\r\n", pos_);
        // The line goes on past the buffered bytes: keep this part and look for its end in the
        // next chunk.
        if (end == std::string::npos) {
            line.append(buffer_, pos_, std::string::npos);
            pos_ = buffer_.size();
            continue;
        }
        line.append(buffer_, pos_, end - pos_);
        // Copied now, because a Fill below shifts the buffer and end would no longer point at it.
        const char terminator = buffer_[end];
        pos_ = end + 1;
        // The line feed of a pair may lie in the next chunk, so Fill runs when the carriage return
        // was the last byte. In "a\r\nb" pos_ goes from 2 to 3 and the next line is "b".
        if (terminator == '\r' && (pos_ < buffer_.size() || Fill()) && buffer_[pos_] == '\n') {
            ++pos_;
        }
        return line;
    }
}

std::optional<std::string> LocalFileReader::ReadLine() {
    std::optional<std::string> line = ReadRawLine();
    if (line) {
        *line = Base::Utf8Sanitize(std::move(*line));
    }
    return line;
}

std::optional<std::string> LocalFileReader::ReadToEnd() {
    EnsureOpen();
    if (pos_ == buffer_.size() && !Fill()) {
        return std::nullopt;
    }
    // Fill keeps the unread bytes and appends, so the whole rest ends up in the buffer.
    while (Fill()) {
    }
    // Line terminators stay as they are in the file, unlike in ReadLine.
    std::string rest = buffer_.substr(pos_);
    pos_ = buffer_.size();
    return Base::Utf8Sanitize(std::move(rest));
}

}  // namespace Corvane::Framework::Core::File
