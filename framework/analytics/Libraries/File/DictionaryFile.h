#pragma once

#include <cstdint>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "base/OrderedMap.h"
#include "framework/core/Logging/Logger.h"

namespace Corvane::Framework::Services::Analytics::SDK::Libraries::File {

// The client's small key-value store in the persistent data folder: one enciphered line of
// compact JSON (an object of texts), and a separate signature file holding the upper-case MD5 of
// salt + that line + salt, also enciphered. A store whose signature does not match, or that
// cannot be read, is discarded as a whole at loading.
//
// A write puts both files into temporaries (".tmp" after each name), closes them, and renames the
// store's and then the signature's over the originals, so a kill at any moment leaves a pair that
// loads with its old or its new content: a load that finds the new store beside the old signature
// completes the second rename first. That is the only time a temporary is read.
//
// Loading, writing, changing and reading the dictionary hold one lock.
class DictionaryFile {
public:
    // The store at <persistent data folder>/<fileName>; its signature at
    // <folder>/<signatureFileName>, or <store path>.signature when that is empty. An empty salt
    // takes the store's own: derived from the salt seed setting and the file name, 32 upper-case
    // hexadecimal digits, the same on every run. Loads the store.
    DictionaryFile(const std::string& fileName, const std::string& signatureFileName,
                   const std::string& fileSalt);
    DictionaryFile(const DictionaryFile&) = delete;
    DictionaryFile& operator=(const DictionaryFile&) = delete;

    // The cipher of both files: settings shared with the event buffer (AnalyticsSettings).
    static std::string EncryptionKey();
    static std::vector<std::uint8_t> EncryptionIV();

    // The salt an empty salt argument stands for, for a store file of that name.
    static std::string DerivedSalt(const std::string& fileName);

    bool HasKey(const std::string& key) const;

    // Adds or replaces the value; with flush, writes the files afterwards.
    void PutData(const std::string& key, std::string val, bool flush);
    void SetString(const std::string& key, std::string val, bool flush);
    void SetInt(const std::string& key, std::int32_t val, bool flush);
    void SetLong(const std::string& key, std::int64_t val, bool flush);
    // The invariant text of the number.
    void SetFloat(const std::string& key, float val, bool flush);
    // "True" or "False".
    void SetBool(const std::string& key, bool val, bool flush);

    // The stored value read as the type, or def when the key is absent. A stored text that does
    // not read as the type throws FormatError.
    std::string GetString(const std::string& key, const std::string& def) const;
    std::int32_t GetInt(const std::string& key, std::int32_t def) const;
    std::int64_t GetLong(const std::string& key, std::int64_t def) const;
    float GetFloat(const std::string& key, float def) const;
    // "True" or "False" in any case.
    bool GetBool(const std::string& key, bool def) const;

    // Removes the key when present, then writes the files in any case.
    void Remove(const std::string& key);

    // Writes both files from the dictionary. A failure is logged (Fatal) and not thrown; the
    // dictionary stays and the next write tries again.
    void Write();

    const std::string& FilePath() const { return _filePath; }
    const std::string& SignaturePath() const { return _fileSignaturePath; }

private:
    struct PairRead;

    void Load();
    PairRead ReadPair(const std::string& signaturePath) const;
    std::optional<std::string> Find(const std::string& key) const;

    std::string _filePath;
    std::string _fileSalt;
    std::string _fileSignaturePath;
    Base::OrderedMap<std::string, std::string> _dataDict;
    mutable std::mutex _threadPool;
    Logging::Logger& _logger;
};

}  // namespace Corvane::Framework::Services::Analytics::SDK::Libraries::File
