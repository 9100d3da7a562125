#pragma once

#include <cstdio>
#include <string>
#include <string_view>

namespace Corvane::Framework::Core::File {

// Writes a UTF-8 text file (no byte-order mark) line by line; every line ends with a line
// feed and is flushed at once. Creating the writer creates the file or empties an existing
// one. The file stays open until Close or destruction. Not thread-safe.
class LocalFileWriter {
public:
    // Throws std::filesystem::filesystem_error when the file cannot be created.
    explicit LocalFileWriter(std::string fileName);
    virtual ~LocalFileWriter();
    LocalFileWriter(const LocalFileWriter&) = delete;
    LocalFileWriter& operator=(const LocalFileWriter&) = delete;

    // Throws std::system_error when the bytes cannot be written, std::logic_error after Close.
    virtual void WriteLine(std::string_view line);

    // Closes the file; safe to call more than once. A failure is logged, never thrown.
    void Close();

    const std::string& FileName() const { return _fileName; }

private:
    std::FILE* writer = nullptr;
    std::string _fileName;
};

}  // namespace Corvane::Framework::Core::File
