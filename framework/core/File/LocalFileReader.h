#pragma once

#include <cstdio>
#include <optional>
#include <string>

namespace Corvane::Framework::Core::File {

// Reads a UTF-8 text file line by line; a leading byte-order mark is skipped. Lines end at a
// line feed, a carriage return or both together. Ill-formed UTF-8 reads as U+FFFD. The file
// stays open from construction until Close or destruction. Not thread-safe.
class LocalFileReader {
public:
    // Throws std::filesystem::filesystem_error when the file cannot be opened.
    explicit LocalFileReader(std::string fileName);
    virtual ~LocalFileReader();
    LocalFileReader(const LocalFileReader&) = delete;
    LocalFileReader& operator=(const LocalFileReader&) = delete;

    // The next line without its terminator, or nullopt at the end of the file.
    virtual std::optional<std::string> ReadLine();
    // The rest of the file, or nullopt when already at the end.
    virtual std::optional<std::string> ReadToEnd();

    // Closes the file; safe to call more than once. A failure is logged, never thrown.
    // Reading after Close throws std::logic_error.
    void Close();

    const std::string& FileName() const { return _fileName; }

protected:
    std::optional<std::string> ReadRawLine();

private:
    [[nodiscard]] bool Fill();
    void EnsureOpen() const;

    std::FILE* reader = nullptr;
    std::string _fileName;
    std::string buffer_;
    std::size_t pos_ = 0;
    bool started_ = false;
};

}  // namespace Corvane::Framework::Core::File
