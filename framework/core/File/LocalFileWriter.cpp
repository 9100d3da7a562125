/*
 * Writes each line with its line feed and flushes it before returning, so a failure surfaces in
 * the call that caused it. The open handle doubles as the state: null means closed.
 */
#include "framework/core/File/LocalFileWriter.h"

#include <cerrno>
#include <filesystem>
#include <stdexcept>
#include <system_error>

#include "framework/core/Logging/Logger.h"

namespace Corvane::Framework::Core::File {

namespace {

Logging::Logger& Log() {
    static Logging::Logger& logger = Logging::Logger::Factory::Create<LocalFileWriter>();
    return logger;
}

}  // namespace

LocalFileWriter::LocalFileWriter(std::string fileName) : _fileName(std::move(fileName)) {
    // Binary mode keeps the line feed a single byte on every platform.
    writer = std::fopen(_fileName.c_str(), "wbe");
    if (!writer) {
        throw std::filesystem::filesystem_error("unable to create file", std::filesystem::path(_fileName),
                                                std::error_code(errno, std::generic_category()));
    }
}

LocalFileWriter::~LocalFileWriter() {
    Close();
}

void LocalFileWriter::WriteLine(std::string_view line) {
    if (!writer) {
        throw std::logic_error("the file is closed");
    }
    // The steps run in order and stop at the first failure, so part of a line may already be in
    // the file when this throws. An empty line passes the first test as 0 == 0 and writes just the
    // line feed.
    if (std::fwrite(line.data(), 1, line.size(), writer) != line.size() || std::fputc('\n', writer) == EOF ||
        std::fflush(writer) != 0) {
        throw std::system_error(errno, std::generic_category(), "unable to write file " + _fileName);
    }
}

void LocalFileWriter::Close() {
    if (!writer) {
        return;
    }
    std::FILE* file = writer;
    // Cleared first, so a later Close, such as the destructor's, does not close the handle twice.
    writer = nullptr;
    if (std::fclose(file) != 0) {
        Log().Error("unable to close file: {0}", _fileName,
                    std::system_error(errno, std::generic_category(), "fclose"));
    }
}

}  // namespace Corvane::Framework::Core::File
