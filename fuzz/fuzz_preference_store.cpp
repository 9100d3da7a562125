// The preference store's file reader against a reader of the documented format written here on its
// own: a file the format refuses is reported once, kept aside byte for byte, and the store starts
// empty; a file it accepts loads exactly its entries, and a save and a reload keep them unchanged.
// Each input is tried as the whole file, with a correct checksum after it, with the header before it
// and a correct checksum after it, and as the entries of a file with a correct count and checksum,
// so that the fuzzer gets past the checksum and the framing into the entries.
#include <stdlib.h>
#include <unistd.h>

#include <array>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <system_error>

#include "engine/Debug.h"
#include "engine/PreferenceStore.h"

namespace {

namespace fs = std::filesystem;

constexpr std::string_view kHeader("TSPREFS\x01", 8);

void Check(bool ok, const char* what) {
    if (!ok) {
        std::fprintf(stderr, "preference store fuzz: %s\n", what);
        std::abort();
    }
}

// CRC-32, reflected polynomial 0xEDB88320, initial and final value all ones.
std::uint32_t Crc32(std::string_view bytes) {
    static const std::array<std::uint32_t, 256> table = [] {
        std::array<std::uint32_t, 256> t{};
        for (std::uint32_t i = 0; i < 256; ++i) {
            std::uint32_t c = i;
            for (int k = 0; k < 8; ++k) {
                c = (c & 1) ? 0xEDB88320u ^ (c >> 1) : c >> 1;
            }
            t[i] = c;
        }
        return t;
    }();
    std::uint32_t crc = 0xFFFFFFFFu;
    for (char ch : bytes) {
        crc = table[(crc ^ static_cast<std::uint8_t>(ch)) & 0xFFu] ^ (crc >> 8);
    }
    return crc ^ 0xFFFFFFFFu;
}

std::string LittleEndian(std::uint32_t v) {
    std::string out(4, '\0');
    for (int i = 0; i < 4; ++i) {
        out[static_cast<std::size_t>(i)] = static_cast<char>((v >> (8 * i)) & 0xFFu);
    }
    return out;
}

// One stored value: its kind (1 integer, 2 float, 3 text), the 4 bytes of a number, or the text.
struct Stored {
    std::uint8_t kind = 0;
    std::uint32_t bits = 0;
    std::string text;
    bool operator==(const Stored&) const = default;
};
using Entries = std::map<std::string, Stored>;

std::uint32_t ReadU32(std::string_view bytes, std::size_t at) {
    std::uint32_t v = 0;
    for (std::size_t i = 0; i < 4; ++i) {
        v |= static_cast<std::uint32_t>(static_cast<std::uint8_t>(bytes[at + i])) << (8 * i);
    }
    return v;
}

// Reads one entry at pos, moving pos past it; false when the bytes there are not a whole entry.
bool ReadEntry(std::string_view bytes, std::size_t& pos, std::string& key, Stored& value) {
    std::size_t at = pos;
    auto u32 = [&](std::uint32_t& v) {
        if (bytes.size() - at < 4) {
            return false;
        }
        v = ReadU32(bytes, at);
        at += 4;
        return true;
    };
    auto text = [&](std::uint32_t n, std::string& out) {
        if (bytes.size() - at < n) {
            return false;
        }
        out.assign(bytes.substr(at, n));
        at += n;
        return true;
    };
    if (bytes.size() - at < 1) {
        return false;
    }
    value = Stored{};
    value.kind = static_cast<std::uint8_t>(bytes[at++]);
    std::uint32_t keyLength = 0;
    if (!u32(keyLength) || !text(keyLength, key)) {
        return false;
    }
    if (value.kind == 1 || value.kind == 2) {
        if (!u32(value.bits)) {
            return false;
        }
    } else if (value.kind == 3) {
        std::uint32_t length = 0;
        if (!u32(length) || !text(length, value.text)) {
            return false;
        }
    } else {
        return false;
    }
    pos = at;
    return true;
}

// The documented format, read byte by byte; nothing when the bytes are not a valid file.
std::optional<Entries> ReadDocumented(std::string_view file) {
    if (file.size() < kHeader.size() + 4 + 4 || file.substr(0, kHeader.size()) != kHeader) {
        return std::nullopt;
    }
    const std::string_view body = file.substr(0, file.size() - 4);
    if (Crc32(body) != ReadU32(file, file.size() - 4)) {
        return std::nullopt;
    }
    const std::uint32_t count = ReadU32(body, kHeader.size());
    std::size_t pos = kHeader.size() + 4;
    Entries entries;
    for (std::uint32_t i = 0; i < count; ++i) {
        std::string key;
        Stored value;
        if (!ReadEntry(body, pos, key, value) || !entries.emplace(std::move(key), std::move(value)).second) {
            return std::nullopt;
        }
    }
    if (pos != body.size()) {
        return std::nullopt;
    }
    return entries;
}

// The whole entries the bytes begin with, counted, between the header and a correct checksum: a
// file whose only possible faults are in its entries (a key twice) or none at all.
std::string AsEntries(std::string_view bytes) {
    std::size_t pos = 0;
    std::uint32_t count = 0;
    std::string key;
    Stored value;
    while (ReadEntry(bytes, pos, key, value)) {
        ++count;
    }
    std::string file(kHeader);
    file += LittleEndian(count);
    file += bytes.substr(0, pos);
    return file + LittleEndian(Crc32(file));
}

std::string ReadFile(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

void WriteFile(const fs::path& path, std::string_view bytes) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    Check(static_cast<bool>(out), "cannot write the input file");
}

// A folder of this process's own, in memory where the machine has one (saves flush to disk),
// removed when the process ends.
class ScratchFolder {
public:
    ScratchFolder() {
        std::error_code ec;
        const fs::path base = fs::is_directory("/dev/shm", ec) && ::access("/dev/shm", W_OK) == 0
                                  ? fs::path("/dev/shm")
                                  : fs::temp_directory_path();
        std::string pattern = (base / "tessara-fuzz-prefs-XXXXXX").string();
        Check(::mkdtemp(pattern.data()) != nullptr, "cannot make a folder");
        path_ = pattern;
    }
    ~ScratchFolder() {
        std::error_code ec;
        fs::remove_all(path_, ec);
    }
    const fs::path& Path() const { return path_; }

private:
    fs::path path_;
};

const fs::path& Folder() {
    static const ScratchFolder folder;
    return folder.Path();
}

bool Holds(const Engine::PreferenceStore& store, const std::string& key, const Stored& value) {
    if (!store.HasKey(key)) {
        return false;
    }
    switch (value.kind) {
        case 1:
            return store.GetInt(key, 0) == static_cast<std::int32_t>(value.bits) &&
                   store.GetInt(key, 1) == static_cast<std::int32_t>(value.bits) &&
                   store.GetString(key, "\x01") == "\x01";
        case 2: {
            const float f = store.GetFloat(key, 0.0f);
            std::uint32_t bits = 0;
            std::memcpy(&bits, &f, sizeof bits);
            return bits == value.bits && store.GetInt(key, 7) == 7;
        }
        default:
            return store.GetString(key, "") == value.text && store.GetInt(key, 7) == 7;
    }
}

// Saves the store and reads the saved file with the documented reader.
Entries SavedEntries(Engine::PreferenceStore& store, const fs::path& file) {
    Check(store.Save(), "a save failed");
    std::optional<Entries> saved = ReadDocumented(ReadFile(file));
    Check(saved.has_value(), "a saved file is not a valid file");
    return *saved;
}

void TryFile(std::string_view bytes) {
    const fs::path& folder = Folder();
    std::error_code ec;
    for (const auto& entry : fs::directory_iterator(folder, ec)) {
        fs::remove_all(entry.path(), ec);
    }
    const fs::path file = folder / "prefs.dat";
    const fs::path aside = folder / "prefs.dat.unreadable";
    WriteFile(file, bytes);

    const std::optional<Entries> expected = ReadDocumented(bytes);
    Engine::ScopedLogCapture log;
    Engine::PreferenceStore store(file);
    if (!expected) {
        Check(log->Count(Engine::LogType::Error) == 1, "a refused file is not reported exactly once");
        Check(log->Contains(Engine::LogType::Error, file.string()), "the report does not name the file");
        Check(!fs::exists(fs::symlink_status(file)), "a refused file stays in place");
        Check(ReadFile(aside) == bytes, "a refused file is not kept aside byte for byte");
        Check(SavedEntries(store, file).empty(), "a refused file leaves entries behind");
        Check(log->Count(Engine::LogType::Error) == 1, "saving after a refused file reports an error");
        return;
    }
    Check(log->Count(Engine::LogType::Error) == 0, "an accepted file is reported");
    Check(!fs::exists(fs::symlink_status(aside)), "an accepted file is moved aside");
    for (const auto& [key, value] : *expected) {
        Check(Holds(store, key, value), "an entry of an accepted file does not read back");
    }
    Check(SavedEntries(store, file) == *expected, "a saved store differs from the file it loaded");
    Engine::PreferenceStore reloaded(file);
    for (const auto& [key, value] : *expected) {
        Check(Holds(reloaded, key, value), "an entry does not read back after a reload");
    }
    Check(SavedEntries(reloaded, file) == *expected, "a reloaded store differs from the file it loaded");
    Check(log->Count(Engine::LogType::Error) == 0, "saving or reloading an accepted file reports an error");
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string input(reinterpret_cast<const char*>(data), size);
    TryFile(input);
    TryFile(input + LittleEndian(Crc32(input)));
    const std::string headed = std::string(kHeader) + input;
    TryFile(headed + LittleEndian(Crc32(headed)));
    TryFile(AsEntries(input));
    return 0;
}
