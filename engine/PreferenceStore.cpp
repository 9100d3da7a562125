#include "engine/PreferenceStore.h"

#include <dirent.h>
#include <fcntl.h>
#include <stdio.h>
#include <sys/stat.h>
#include <unistd.h>
#include <zlib.h>

#include <bit>
#include <cerrno>
#include <cstring>
#include <random>
#include <system_error>
#include <vector>

#include "base/Format.h"
#include "base/Hex.h"
#include "base/ScopeGuard.h"
#include "engine/Debug.h"

namespace Engine {

namespace {

constexpr char kMagic[8] = {'T', 'S', 'P', 'R', 'E', 'F', 'S', '\x01'};
enum Kind : std::uint8_t { kInt = 1, kFloat = 2, kText = 3 };

std::string ErrnoText(int error) {
    return std::error_code(error, std::generic_category()).message();
}

void PutU32(std::string& out, std::uint32_t v) {
    char b[4] = {static_cast<char>(v & 0xff), static_cast<char>((v >> 8) & 0xff),
                 static_cast<char>((v >> 16) & 0xff), static_cast<char>((v >> 24) & 0xff)};
    out.append(b, 4);
}

std::uint32_t Crc32(std::string_view bytes) {
    uLong crc = crc32(0L, Z_NULL, 0);
    const auto* p = reinterpret_cast<const Bytef*>(bytes.data());
    std::size_t left = bytes.size();
    while (left > 0) {
        uInt chunk = left > (1u << 30) ? (1u << 30) : static_cast<uInt>(left);
        crc = crc32(crc, p, chunk);
        p += chunk;
        left -= chunk;
    }
    return static_cast<std::uint32_t>(crc);
}

// Reads the parts of a file in order; every read checks the bytes are there.
class Reader {
public:
    explicit Reader(std::string_view bytes) : bytes_(bytes) {}
    bool U8(std::uint8_t& v) {
        if (bytes_.size() - pos_ < 1) {
            return false;
        }
        v = static_cast<std::uint8_t>(bytes_[pos_++]);
        return true;
    }
    bool U32(std::uint32_t& v) {
        if (bytes_.size() - pos_ < 4) {
            return false;
        }
        v = 0;
        for (int i = 3; i >= 0; --i) {
            v = (v << 8) | static_cast<std::uint8_t>(bytes_[pos_ + static_cast<std::size_t>(i)]);
        }
        pos_ += 4;
        return true;
    }
    bool Bytes(std::uint32_t n, std::string_view& v) {
        if (bytes_.size() - pos_ < n) {
            return false;
        }
        v = bytes_.substr(pos_, n);
        pos_ += n;
        return true;
    }
    bool AtEnd() const { return pos_ == bytes_.size(); }

private:
    std::string_view bytes_;
    std::size_t pos_ = 0;
};

bool WriteAll(int fd, std::string_view data) {
    while (!data.empty()) {
        ssize_t n = ::write(fd, data.data(), data.size());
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

// A name no earlier save has used: 16 hex digits from a generator seeded once per process from the
// system's random source (a name that is taken anyway is never opened: the caller creates it
// exclusively and draws again).
std::string RandomSuffix() {
    static std::mt19937_64 generator = [] {
        std::random_device device;
        std::seed_seq seed{device(), device(), device(), device()};
        return std::mt19937_64(seed);
    }();
    const std::uint64_t word = generator();
    std::string bytes;
    for (int b = 0; b < 8; ++b) {
        bytes.push_back(static_cast<char>((word >> (8 * b)) & 0xff));
    }
    return Base::HexLower(bytes);
}

// Whether a folder entry is a temporary of the file: "<name>.tmp" (the name earlier versions used)
// or "<name>.tmp.<anything>".
bool IsTemporaryOf(std::string_view entry, std::string_view name) {
    if (entry.size() < name.size() + 4 || entry.substr(0, name.size()) != name) {
        return false;
    }
    std::string_view rest = entry.substr(name.size());
    return rest == ".tmp" || rest.substr(0, 5) == ".tmp.";
}

// Removes the temporaries a killed save left in the folder. Only names are removed, never what a
// link points to; a folder under such a name stays.
void RemoveStaleTemporaries(int dir, std::string_view name) {
    int scan = ::openat(dir, ".", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (scan < 0) {
        return;
    }
    DIR* listing = ::fdopendir(scan);
    if (listing == nullptr) {
        ::close(scan);
        return;
    }
    std::vector<std::string> stale;
    while (const dirent* entry = ::readdir(listing)) {
        if (IsTemporaryOf(entry->d_name, name)) {
            stale.emplace_back(entry->d_name);
        }
    }
    ::closedir(listing);
    for (const std::string& entry : stale) {
        (void)::unlinkat(dir, entry.c_str(), 0);  // best effort: a name that stays does no harm
    }
}

// Opens the folder, creating it (and its parents) when it is missing.
int OpenFolder(const std::filesystem::path& folder, std::string& error) {
    const std::string folderText = folder.empty() ? std::string(".") : folder.string();
    int dir = ::open(folderText.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (dir < 0 && (errno == ENOENT || errno == ENOTDIR) && !folder.empty()) {
        std::error_code ec;
        std::filesystem::create_directories(folder, ec);
        if (ec) {
            error = "cannot create the folder: " + ec.message();
            return -1;
        }
        dir = ::open(folderText.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    }
    if (dir < 0) {
        error = "cannot open the folder: " + ErrnoText(errno);
    }
    return dir;
}

}  // namespace

// Replaces the file by the data so that a crash at any point, of the process or of the machine,
// leaves the old or the new content, whole.
//
// The content reaches the disk (fdatasync: the bytes and the size, what reading them back needs)
// before the rename is even asked for, so whichever name the folder holds after a crash names a
// whole file. When the file was there before, the rename only swaps what its name points to; a
// journaling file system (ext4, XFS, btrfs) commits the swap and the release of the old content in
// one transaction, in the order the renames were made, so the folder is not synced: after a power
// loss the name holds the new content or an earlier save's, whole. (ext4 commits its journal every
// few seconds, and the data sync of a later save commits the earlier renames with it.) When the
// save gives the file its name for the first time the folder is synced too, so that a first save
// is not lost with the folder's entry.
bool PreferenceStore::ReplaceFile(std::string_view data, std::string& error) {
    const int dir = OpenFolder(file_.parent_path(), error);
    if (dir < 0) {
        return false;
    }
    Base::ScopeGuard closeDir([dir] { ::close(dir); });
    const std::string name = file_.filename().string();
    if (!temporariesRemoved_) {
        // Only a process killed while saving leaves temporaries; this store's own failed saves
        // remove theirs.
        RemoveStaleTemporaries(dir, name);
        temporariesRemoved_ = true;
    }

    // A fresh name, created here and now: whatever else sits in the folder (a link, a hard link to
    // another file) is never opened, so the content can only land in this new file.
    std::string temp;
    int fd = -1;
    for (int attempt = 0; attempt < 16 && fd < 0; ++attempt) {
        temp = name + ".tmp." + RandomSuffix();
        fd = ::openat(dir, temp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0666);
        if (fd < 0 && errno != EEXIST) {
            break;
        }
    }
    const std::filesystem::path folder = file_.parent_path();
    if (fd < 0) {
        error = "cannot create a temporary file in " + (folder.empty() ? std::string(".") : folder.string()) +
                ": " + ErrnoText(errno);
        return false;
    }
    auto fail = [&](const std::string& what) {
        error = what + ": " + ErrnoText(errno);
        // Best effort: otherwise the first save of the next run removes it.
        (void)::unlinkat(dir, temp.c_str(), 0);
        return false;
    };
    if (!WriteAll(fd, data) || ::fdatasync(fd) != 0) {
        const int saved = errno;
        ::close(fd);
        errno = saved;
        return fail("cannot write " + (folder / temp).string());
    }
    if (::close(fd) != 0) {
        return fail("cannot write " + (folder / temp).string());
    }
    if (::renameat(dir, temp.c_str(), dir, name.c_str()) != 0) {
        return fail("cannot replace the file");
    }
    if (!filePresent_) {
        // A new name lives in the folder: flush it so that it survives a crash. The content is in
        // place either way; a folder that cannot sync says nothing more.
        (void)::fsync(dir);
        filePresent_ = true;
    }
    return true;
}

namespace {

const char* FileKindText(mode_t mode) {
    if (S_ISFIFO(mode)) {
        return "a FIFO";
    }
    if (S_ISCHR(mode)) {
        return "a character device";
    }
    if (S_ISBLK(mode)) {
        return "a block device";
    }
    if (S_ISDIR(mode)) {
        return "a folder";
    }
    if (S_ISSOCK(mode)) {
        return "a socket";
    }
    return "not a regular file";
}

std::string TooLargeText(std::uint64_t bytes) {
    return Base::Format("{0} bytes, more than the {1} a preference file may hold", bytes,
                        static_cast<std::uint64_t>(PreferenceStore::kMaxFileBytes));
}

enum class ReadResult { Ok, Missing, Failed };

// Reads a regular file of at most kMaxFileBytes. The file is opened without blocking and checked
// before anything is read, so that a FIFO or a device in its place is refused, not waited on or
// read without end.
ReadResult ReadStoreFile(const std::filesystem::path& file, std::string& out, std::string& error) {
    const int fd = ::open(file.c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    if (fd < 0) {
        if (errno == ENOENT || errno == ENOTDIR) {
            return ReadResult::Missing;
        }
        error = ErrnoText(errno);
        return ReadResult::Failed;
    }
    Base::ScopeGuard closeFile([fd] { ::close(fd); });
    struct stat st {};
    if (::fstat(fd, &st) != 0) {
        error = ErrnoText(errno);
        return ReadResult::Failed;
    }
    if (!S_ISREG(st.st_mode)) {
        error = Base::Format("it is {0}, not a regular file", FileKindText(st.st_mode));
        return ReadResult::Failed;
    }
    if (static_cast<std::uint64_t>(st.st_size) > PreferenceStore::kMaxFileBytes) {
        error = "it holds " + TooLargeText(static_cast<std::uint64_t>(st.st_size));
        return ReadResult::Failed;
    }
    out.reserve(static_cast<std::size_t>(st.st_size));
    char buffer[65536];
    for (;;) {
        ssize_t n = ::read(fd, buffer, sizeof buffer);
        if (n < 0) {
            if (errno == EINTR) {
                continue;
            }
            error = ErrnoText(errno);
            return ReadResult::Failed;
        }
        if (n == 0) {
            break;
        }
        out.append(buffer, static_cast<std::size_t>(n));
        if (out.size() > PreferenceStore::kMaxFileBytes) {  // it grew while being read
            error = "it holds more than " + TooLargeText(PreferenceStore::kMaxFileBytes);
            return ReadResult::Failed;
        }
    }
    return ReadResult::Ok;
}

// Renames without replacing: false with EEXIST when the target name is taken.
bool RenameNoReplace(const std::string& from, const std::string& to) {
    if (::renameat2(AT_FDCWD, from.c_str(), AT_FDCWD, to.c_str(), RENAME_NOREPLACE) == 0) {
        return true;
    }
    if (errno != EINVAL && errno != ENOSYS) {
        return false;
    }
    // A file system without the flag: check, then rename.
    std::error_code ec;
    if (std::filesystem::exists(std::filesystem::symlink_status(to, ec))) {
        errno = EEXIST;
        return false;
    }
    return ::rename(from.c_str(), to.c_str()) == 0;
}

}  // namespace

PreferenceStore::PreferenceStore(std::filesystem::path file) : file_(std::move(file)) {
    Load();
}

void PreferenceStore::Load() {
    std::string bytes;
    std::string problem;
    ReadResult read = ReadStoreFile(file_, bytes, problem);
    if (read == ReadResult::Missing) {
        return;
    }
    if (read == ReadResult::Ok) {
        problem = Parse(bytes, values_);
        if (problem.empty()) {
            filePresent_ = true;
            return;
        }
        values_.clear();
    }
    SetAside(problem);
}

void PreferenceStore::SetAside(const std::string& problem) {
    // Keep the unreadable file for inspection, under the first free name; never over another file.
    constexpr int kAsideNames = 1000;
    std::string aside;
    std::string moveError;
    for (int n = 0; n < kAsideNames; ++n) {
        std::string candidate =
            n == 0 ? file_.string() + ".unreadable" : Base::Format("{0}.unreadable.{1}", file_.string(), n);
        if (RenameNoReplace(file_.string(), candidate)) {
            aside = candidate;
            break;
        }
        if (errno != EEXIST) {
            moveError = ErrnoText(errno);
            break;
        }
    }
    if (!aside.empty()) {
        Debug::LogError(
            Base::Format("The preference file {0} cannot be read ({1}); it was kept as {2} and the "
                         "preferences start empty",
                         file_.string(), problem, aside));
        return;
    }
    // Saving now would write over the only copy of what the file holds.
    readOnly_ = true;
    Debug::LogError(Base::Format(
        "The preference file {0} cannot be read ({1}) and could not be moved aside ({2}); the preferences "
        "start empty and are not saved in this run, so that the file stays as it is",
        file_.string(), problem,
        moveError.empty()
            ? Base::Format("every name up to {0}.unreadable.{1} is taken", file_.string(), kAsideNames - 1)
            : moveError));
}

std::string PreferenceStore::Parse(std::string_view bytes, Map& out) {
    if (bytes.size() < sizeof kMagic + 8) {
        return "too short";
    }
    if (std::memcmp(bytes.data(), kMagic, sizeof kMagic - 1) != 0) {
        return "not a preference file";
    }
    if (bytes[sizeof kMagic - 1] != kMagic[sizeof kMagic - 1]) {
        return Base::Format("unknown format version {0}",
                            static_cast<int>(static_cast<std::uint8_t>(bytes[7])));
    }
    std::string_view body = bytes.substr(0, bytes.size() - 4);
    std::uint32_t stored = 0;
    Reader tail(bytes.substr(bytes.size() - 4));
    tail.U32(stored);
    if (Crc32(body) != stored) {
        return "checksum mismatch";
    }
    Reader r(body.substr(sizeof kMagic));
    std::uint32_t count = 0;
    r.U32(count);
    for (std::uint32_t i = 0; i < count; ++i) {
        std::uint8_t kind = 0;
        std::uint32_t keyLength = 0;
        std::string_view key;
        if (!r.U8(kind) || !r.U32(keyLength) || !r.Bytes(keyLength, key)) {
            return "truncated entry";
        }
        Entry value;
        if (kind == kInt || kind == kFloat) {
            std::uint32_t bits = 0;
            if (!r.U32(bits)) {
                return "truncated entry";
            }
            if (kind == kInt) {
                value = static_cast<std::int32_t>(bits);
            } else {
                value = std::bit_cast<float>(bits);
            }
        } else if (kind == kText) {
            std::uint32_t length = 0;
            std::string_view text;
            if (!r.U32(length) || !r.Bytes(length, text)) {
                return "truncated entry";
            }
            value = std::string(text);
        } else {
            return Base::Format("unknown value kind {0}", static_cast<int>(kind));
        }
        if (!out.emplace(std::string(key), std::move(value)).second) {
            return "a key appears twice";
        }
    }
    if (!r.AtEnd()) {
        return "bytes after the last entry";
    }
    return {};
}

std::string PreferenceStore::Serialize() const {
    std::string out(kMagic, sizeof kMagic);
    PutU32(out, static_cast<std::uint32_t>(values_.size()));
    for (const auto& [key, value] : values_) {
        out.push_back(static_cast<char>(value.index() == 0 ? kInt : value.index() == 1 ? kFloat : kText));
        PutU32(out, static_cast<std::uint32_t>(key.size()));
        out += key;
        if (const auto* i = std::get_if<std::int32_t>(&value)) {
            PutU32(out, static_cast<std::uint32_t>(*i));
        } else if (const auto* f = std::get_if<float>(&value)) {
            PutU32(out, std::bit_cast<std::uint32_t>(*f));
        } else {
            const auto& text = std::get<std::string>(value);
            PutU32(out, static_cast<std::uint32_t>(text.size()));
            out += text;
        }
    }
    PutU32(out, Crc32(out));
    return out;
}

bool PreferenceStore::HasKey(std::string_view key) const {
    return values_.find(key) != values_.end();
}

std::int32_t PreferenceStore::GetInt(std::string_view key, std::int32_t defaultValue) const {
    auto it = values_.find(key);
    const auto* v = it == values_.end() ? nullptr : std::get_if<std::int32_t>(&it->second);
    return v ? *v : defaultValue;
}

float PreferenceStore::GetFloat(std::string_view key, float defaultValue) const {
    auto it = values_.find(key);
    const auto* v = it == values_.end() ? nullptr : std::get_if<float>(&it->second);
    return v ? *v : defaultValue;
}

std::string PreferenceStore::GetString(std::string_view key, std::string_view defaultValue) const {
    auto it = values_.find(key);
    const auto* v = it == values_.end() ? nullptr : std::get_if<std::string>(&it->second);
    return v ? *v : std::string(defaultValue);
}

template <class T>
void PreferenceStore::Set(std::string_view key, T&& value) {
    changed_ = true;
    auto it = values_.find(key);
    if (it != values_.end()) {
        it->second = std::forward<T>(value);
    } else {
        values_.emplace(std::string(key), Entry(std::forward<T>(value)));
    }
}

void PreferenceStore::SetInt(std::string_view key, std::int32_t value) {
    Set(key, value);
}
void PreferenceStore::SetFloat(std::string_view key, float value) {
    Set(key, value);
}
void PreferenceStore::SetString(std::string_view key, std::string_view value) {
    Set(key, std::string(value));
}

bool PreferenceStore::AppendString(std::string_view key, std::string_view suffix) {
    auto it = values_.find(key);
    auto* text = it == values_.end() ? nullptr : std::get_if<std::string>(&it->second);
    if (text == nullptr) {
        return false;
    }
    text->append(suffix);
    changed_ = true;
    return true;
}

void PreferenceStore::DeleteKey(std::string_view key) {
    auto it = values_.find(key);
    if (it != values_.end()) {
        values_.erase(it);
        changed_ = true;
    }
}

void PreferenceStore::DeleteAll() {
    values_.clear();
    changed_ = true;
}

bool PreferenceStore::Save() {
    if (readOnly_) {
        Debug::LogError(Base::Format(
            "The preferences could not be saved to {0}: the file there could not be read nor moved aside, "
            "and is kept as it is",
            file_.string()));
        return false;
    }
    // The size the file will have: header, count, entries, checksum.
    std::uint64_t size = sizeof kMagic + 4 + 4;
    for (const auto& [key, value] : values_) {
        const auto* text = std::get_if<std::string>(&value);
        size += 1 + 4 + key.size() + 4 + (text ? text->size() : 0);
    }
    if (size > kMaxFileBytes) {
        Debug::LogError(Base::Format("The preferences could not be saved to {0}: they would take {1}",
                                     file_.string(), TooLargeText(size)));
        return false;
    }
    std::string error;
    if (!ReplaceFile(Serialize(), error)) {
        Debug::LogError(
            Base::Format("The preferences could not be saved to {0}: {1}", file_.string(), error));
        return false;
    }
    changed_ = false;
    return true;
}

}  // namespace Engine
