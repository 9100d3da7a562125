#pragma once

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <variant>

namespace Engine {

// A persistent key-value store of 32-bit integers, 32-bit floats and texts over one file. Values
// live in memory; only Save writes the file. Keys and texts may hold any bytes (NUL and line
// breaks included). A key written as one kind and read as another gives the default. Main thread only.
//
// Saving replaces the file atomically: the content goes to a temporary "<file>.tmp.<random>" in the
// same folder, always created anew (never opened through a name or link that is already there),
// flushed to disk and renamed over the file; the folder is flushed too when the save gives the file
// its name for the first time. A process killed at any moment leaves either the old or the new file,
// and so does a power loss, where on a journaling file system the new file may not have reached the
// disk yet: the name then holds an earlier save, whole (never a torn or an empty file). Temporaries
// left by a process killed while saving ("<file>.tmp" and "<file>.tmp.*") are removed by the first
// save of the next store over the file.
//
// Only a regular file of at most kMaxFileBytes is read; it is opened without blocking and checked
// before a byte is read. A file that cannot be read (it does not parse, or it is a FIFO, a device, a
// folder or larger than that) is reported once on the error channel and kept aside as
// "<file>.unreadable" (or "<file>.unreadable.<n>", n below 1000, when that name is taken), and the
// store starts empty. When it cannot be moved aside it is left as it is: the store starts empty and
// read-only for the life of the object, every Save fails, so the file is never written over.
//
// File format, every integer unsigned 32-bit little-endian unless said otherwise:
//   8 bytes   "TSPREFS" followed by the format version 1 (byte 0x01)
//   count     the number of entries, then per entry:
//     1 byte    kind: 1 integer, 2 float, 3 text
//     length    of the key, then the key's bytes
//     value     integer: signed 32-bit; float: its 4 IEEE-754 bytes; text: length, then the bytes
//   checksum  CRC-32 (the zlib polynomial) of every byte before it
// Nothing may follow the checksum, and no key may appear twice.
class PreferenceStore {
public:
    // The largest file the store reads or writes.
    static constexpr std::size_t kMaxFileBytes = std::size_t{64} << 20;

    // Reads the file when there is one; a missing file is an empty store.
    explicit PreferenceStore(std::filesystem::path file);

    const std::filesystem::path& file() const { return file_; }

    bool HasKey(std::string_view key) const;
    std::int32_t GetInt(std::string_view key, std::int32_t defaultValue = 0) const;
    float GetFloat(std::string_view key, float defaultValue = 0.0f) const;
    std::string GetString(std::string_view key, std::string_view defaultValue = {}) const;

    void SetInt(std::string_view key, std::int32_t value);
    void SetFloat(std::string_view key, float value);
    void SetString(std::string_view key, std::string_view value);
    // Appends to the text under the key, at a cost that depends on the suffix alone. False, and
    // nothing changed, when the key holds no text.
    [[nodiscard]] bool AppendString(std::string_view key, std::string_view suffix);
    void DeleteKey(std::string_view key);
    void DeleteAll();

    // Writes every value to the file. On failure (the content is larger than kMaxFileBytes, the disk
    // refuses it, or the store is read-only) the error is logged, the file keeps its old content and
    // false comes back.
    [[nodiscard]] bool Save();
    // Whether anything was set or deleted since the file was read or last saved.
    bool HasUnsavedChanges() const { return changed_; }

private:
    struct KeyHash {
        using is_transparent = void;
        std::size_t operator()(std::string_view key) const noexcept {
            return std::hash<std::string_view>{}(key);
        }
    };
    using Entry = std::variant<std::int32_t, float, std::string>;
    using Map = std::unordered_map<std::string, Entry, KeyHash, std::equal_to<>>;

    void Load();
    // Moves the unreadable file aside, or makes the store read-only when it cannot be moved.
    void SetAside(const std::string& problem);
    // Fills out from the bytes of a file; gives what is wrong with them, empty when nothing is.
    static std::string Parse(std::string_view bytes, Map& out);
    std::string Serialize() const;
    // Replaces the file by the data; false with what went wrong when it is left as it was.
    [[nodiscard]] bool ReplaceFile(std::string_view data, std::string& error);
    template <class T>
    void Set(std::string_view key, T&& value);

    std::filesystem::path file_;
    Map values_;
    bool changed_ = false;
    bool readOnly_ = false;
    // Whether the file is known to be there (read or saved by this store), so that a save only
    // replaces what its name points to.
    bool filePresent_ = false;
    // Whether the temporaries of a killed earlier run were removed.
    bool temporariesRemoved_ = false;
};

}  // namespace Engine
