/*
 * Maps level ids and the piece configuration to files in the resource folder and saves text to
 * them so that a reader finds either the old content or the new, never a part. Both save calls end
 * in WriteFile, which writes a temporary file beside the target, flushes it and renames it over
 * the target. SaveLevel first checks that the id is a plain name. Failures are logged and returned
 * as false.
 */
#include "tools/editor/DocumentStore.h"

#include <dirent.h>
#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <random>
#include <system_error>
#include <vector>

#include "base/ScopeGuard.h"
#include "engine/Debug.h"
#include "engine/Resources.h"
#include "game/rules/Constants.h"
#include "tools/editor/LevelEditorConstants.h"

namespace Corvane::Tessara::LevelEditor {

namespace {

namespace fs = std::filesystem;

// Stands between the file name and the random suffix, as in "default.json.tmp.k3x09abz".
// RemoveStaleTemporaries looks for the same mark, so both sides have to use this constant.
constexpr std::string_view kTemporaryMark = ".tmp.";

std::string ErrnoText(int error) {
    return std::strerror(error);
}

std::string RandomSuffix() {
    static std::mt19937_64 random(std::random_device{}());
    static constexpr char kDigits[] = "0123456789abcdefghijklmnopqrstuvwxyz";
    std::string suffix(8, '0');
    for (char& c : suffix) {
        // The size of the array counts the closing zero byte, hence the minus one: the index runs
        // from 0 to 35.
        c = kDigits[random() % (sizeof kDigits - 1)];
    }
    return suffix;
}

// write may take only part of the data, so the loop drops what was written and goes on with the
// rest. A call interrupted by a signal is repeated; on any other error errno is left for the
// caller to report.
bool WriteAll(int fd, std::string_view data) {
    while (!data.empty()) {
        const ssize_t n = ::write(fd, data.data(), data.size());
        if (n < 0) {
            if (errno == EINTR) {
                continue;
            }
            return false;
        }
        data.remove_prefix(static_cast<std::size_t>(n));
    }
    return true;
}

// Removes "<name>.tmp.*" left in the folder by saves that were cut short; names only, never what
// a link points to.
void RemoveStaleTemporaries(int dir, const std::string& name) {
    // Opens the folder a second time, because closedir closes the descriptor it was given and the
    // caller still needs dir.
    const int scan = ::openat(dir, ".", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (scan < 0) {
        return;
    }
    DIR* listing = ::fdopendir(scan);
    if (listing == nullptr) {
        ::close(scan);
        return;
    }
    // The mark belongs to the prefix, so saving "mine.json" leaves "mine.json" itself and
    // "mine2.json.tmp.x" alone.
    const std::string prefix = name + std::string(kTemporaryMark);
    // Names are collected first and removed after the scan, so the folder does not change while
    // readdir walks it.
    std::vector<std::string> stale;
    while (const dirent* entry = ::readdir(listing)) {
        if (std::string_view(entry->d_name).starts_with(prefix)) {
            stale.emplace_back(entry->d_name);
        }
    }
    ::closedir(listing);
    for (const std::string& entry : stale) {
        (void)::unlinkat(dir, entry.c_str(), 0);  // best effort: a name that stays does no harm
    }
}

}  // namespace

std::string DocumentStore::LevelResourcePath(std::string_view levelId) {
    return std::string(Constants::ResourceKeys::LEVEL_FOLDER) + std::string(levelId);
}

// The id goes into the path as it stands; SaveLevel runs IsPlainId before it asks for this file.
fs::path DocumentStore::LevelFile(std::string_view levelId) {
    return Engine::Resources::folder() / (LevelResourcePath(levelId) + ".json");
}

fs::path DocumentStore::PieceConfigFile() {
    return Engine::Resources::folder() /
           (std::string(LevelEditorConstants::PIECE_CONFIG_RESOURCE_PATH) + ".json");
}

// Dots and slashes are refused, so "../Levels/default" cannot lead out of the level folder. The
// ranges are spelled out, so the locale has no say in what counts as a letter.
bool DocumentStore::IsPlainId(std::string_view id) {
    if (id.empty()) {
        return false;
    }
    for (const char c : id) {
        const bool plain = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') ||
                           c == '_' || c == '-';
        if (!plain) {
            return false;
        }
    }
    return true;
}

bool DocumentStore::SaveLevel(std::string_view levelId, std::string_view text) {
    if (!IsPlainId(levelId)) {
        Engine::Debug::LogWarning(
            "The level id \"" + std::string(levelId) +
            "\" is not a plain name (letters, digits, '_' and '-'): the level is not saved");
        return false;
    }
    return WriteFile(LevelFile(levelId), text);
}

bool DocumentStore::SavePieces(std::string_view text) {
    return WriteFile(PieceConfigFile(), text);
}

bool DocumentStore::WriteFile(const fs::path& file, std::string_view text) {
    auto failed = [&file](const std::string& why) {
        Engine::Debug::LogError("Cannot save " + file.string() + ": " + why);
        return false;
    };
    const fs::path folder = file.parent_path();
    std::error_code ec;
    fs::create_directories(folder, ec);
    if (ec) {
        return failed("cannot create the folder: " + ec.message());
    }
    const int dir = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (dir < 0) {
        return failed("cannot open the folder: " + ErrnoText(errno));
    }
    // Closes the folder on every return below. The steps that follow name files relative to this
    // descriptor, so they stay in the same folder even if its path is renamed meanwhile.
    Base::ScopeGuard closeDir([dir] { ::close(dir); });
    const std::string name = file.filename().string();
    RemoveStaleTemporaries(dir, name);

    // A fresh name, created here: whatever else sits in the folder is never opened.
    std::string temp;
    int fd = -1;
    for (int attempt = 0; attempt < 16 && fd < 0; ++attempt) {
        temp = name + std::string(kTemporaryMark) + RandomSuffix();
        // O_EXCL makes the call fail if the name exists, even as a link. Only that case is worth
        // another random name, up to 16 tries; any other error ends the loop at once.
        fd = ::openat(dir, temp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0666);
        if (fd < 0 && errno != EEXIST) {
            break;
        }
    }
    if (fd < 0) {
        return failed("cannot create a temporary file: " + ErrnoText(errno));
    }
    auto abandon = [&](const std::string& why) {
        // The reason is built before unlinkat, which may overwrite errno.
        const std::string reason = why + ": " + ErrnoText(errno);
        (void)::unlinkat(dir, temp.c_str(), 0);  // best effort: the next save removes it otherwise
        return failed(reason);
    };
    // The data is flushed before the rename; otherwise a crash could leave the final name on a
    // file whose content never reached the disk.
    if (!WriteAll(fd, text) || ::fsync(fd) != 0) {
        // close may change errno, so the error of the write or the flush is kept and put back for
        // abandon.
        const int saved = errno;
        ::close(fd);
        errno = saved;
        return abandon("cannot write the temporary file");
    }
    // Some file systems report a failed write only on close, so its result counts before the old
    // file is replaced.
    if (::close(fd) != 0) {
        return abandon("cannot write the temporary file");
    }
    // Both names are in one folder, so the rename replaces the target in one step; until then the
    // old file is untouched.
    if (::renameat(dir, temp.c_str(), dir, name.c_str()) != 0) {
        return abandon("cannot replace the file");
    }
    (void)::fsync(dir);  // the new content is in place either way
    Engine::Debug::Log("Saved " + file.string());
    return true;
}

}  // namespace Corvane::Tessara::LevelEditor
