#include "framework/analytics/Libraries/File/AtomicFile.h"

#include <fcntl.h>
#include <stdio.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <filesystem>
#include <system_error>

namespace Corvane::Framework::Services::Analytics::SDK::Libraries::File {

namespace {

[[noreturn]] void Fail(int error, const std::string& what) {
    throw std::system_error(error, std::generic_category(), what);
}

int OpenExclusive(const std::string& path) {
    return ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0666);
}

}  // namespace

bool AtomicFile::RemoveIfPresent(const std::string& path) {
    return ::unlink(path.c_str()) == 0 || errno == ENOENT;
}

void AtomicFile::WriteNew(const std::string& path, std::string_view content) {
    if (!RemoveIfPresent(path)) {
        Fail(errno, "unable to remove the old " + path);
    }
    int fd = OpenExclusive(path);
    if (fd < 0 && errno == ENOENT) {
        // The folder is missing (a first start on a fresh device): make it and try once more.
        const std::filesystem::path folder = std::filesystem::path(path).parent_path();
        if (!folder.empty()) {
            std::error_code ec;
            std::filesystem::create_directories(folder, ec);
            fd = OpenExclusive(path);
        }
    }
    if (fd < 0) {
        Fail(errno, "unable to create " + path);
    }
    const char* data = content.data();
    std::size_t left = content.size();
    while (left > 0) {
        const ssize_t n = ::write(fd, data, left);
        if (n < 0) {
            if (errno == EINTR) {
                continue;
            }
            const int error = errno;
            ::close(fd);
            ::unlink(path.c_str());
            Fail(error, "unable to write " + path);
        }
        data += n;
        left -= static_cast<std::size_t>(n);
    }
    if (::close(fd) != 0) {
        const int error = errno;
        ::unlink(path.c_str());
        Fail(error, "unable to write " + path);
    }
}

void AtomicFile::Rename(const std::string& from, const std::string& to) {
    if (::rename(from.c_str(), to.c_str()) != 0) {
        Fail(errno, "unable to rename " + from + " to " + to);
    }
}

void AtomicFile::Replace(const std::string& path, std::string_view content) {
    const std::string temporary = path + ".tmp";
    WriteNew(temporary, content);
    // Swapping the two names is as atomic as a rename over the file, and, unlike one, it does
    // not make ext4 start writing the new file back at once (0.2 to several ms a rewrite). The
    // temporary then holds the old content and goes.
    if (::renameat2(AT_FDCWD, temporary.c_str(), AT_FDCWD, path.c_str(), RENAME_EXCHANGE) == 0) {
        // A copy of the old content that stays (the removal failed, or a kill came first) is
        // never read: the next rewrite and the buffer's loading remove it.
        (void)RemoveIfPresent(temporary);
        return;
    }
    // No file yet, or a file system without the swap: an ordinary rename.
    try {
        Rename(temporary, path);
    } catch (...) {
        (void)RemoveIfPresent(
            temporary);  // the rewrite failed already; a stale temporary goes at the next one
        throw;
    }
}

std::string AtomicFile::ReadAll(const std::string& path, int& closeError) {
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) {
        throw std::filesystem::filesystem_error("unable to open file", std::filesystem::path(path),
                                                std::error_code(errno, std::generic_category()));
    }
    std::string content;
    char chunk[16 * 1024];
    for (;;) {
        const ssize_t n = ::read(fd, chunk, sizeof(chunk));
        if (n < 0) {
            if (errno == EINTR) {
                continue;
            }
            const int error = errno;
            ::close(fd);
            Fail(error, "unable to read " + path);
        }
        if (n == 0) {
            break;
        }
        content.append(chunk, static_cast<std::size_t>(n));
    }
    closeError = ::close(fd) == 0 ? 0 : errno;
    return content;
}

}  // namespace Corvane::Framework::Services::Analytics::SDK::Libraries::File
