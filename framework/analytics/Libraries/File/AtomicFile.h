#pragma once

#include <string>
#include <string_view>

namespace Corvane::Framework::Services::Analytics::SDK::Libraries::File {

// Whole-file writes that a kill of the process at any moment cannot tear: the content goes into
// a temporary beside the file, which then takes the file's name in one step. The page cache
// survives a killed process, so that step alone makes the replacement atomic for it; nothing
// waits for the disk (no fsync), which keeps a rewrite in the tens of microseconds. A power loss
// may lose the latest rewrites. Failures throw std::system_error and leave the file as it was.
class AtomicFile {
public:
    // Writes a new file at the path and closes it. A file or link already there is removed first,
    // never followed; the new file is created exclusively. A missing folder is created. On failure
    // nothing is left at the path.
    static void WriteNew(const std::string& path, std::string_view content);
    // Renames `from` over `to`, atomically.
    static void Rename(const std::string& from, const std::string& to);
    // WriteNew at path + ".tmp", then swaps it with the file atomically (or renames it, when there
    // is no file yet) and removes the temporary, which then holds the old content.
    static void Replace(const std::string& path, std::string_view content);
    // Removes the file when it is there; false when it was there and could not be removed.
    [[nodiscard]] static bool RemoveIfPresent(const std::string& path);
    // The whole content of a file. Throws std::filesystem::filesystem_error when the file cannot
    // be opened (e.g. it does not exist), std::system_error when it cannot be read. A failure to
    // close it afterwards is handed to onCloseFailure (when given) and not thrown.
    template <class OnCloseFailure>
    static std::string Read(const std::string& path, OnCloseFailure&& onCloseFailure) {
        int closeError = 0;
        std::string content = ReadAll(path, closeError);
        if (closeError != 0) {
            onCloseFailure(closeError);
        }
        return content;
    }

private:
    static std::string ReadAll(const std::string& path, int& closeError);
};

}  // namespace Corvane::Framework::Services::Analytics::SDK::Libraries::File
