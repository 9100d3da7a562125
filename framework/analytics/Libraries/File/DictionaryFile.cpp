/*
 * Keeps a map from text to text in memory and stores it as two enciphered files, the store and its
 * signature. Construction loads the pair and takes its entries only when the signature equals the
 * MD5 hash of the salted store text; otherwise the map starts empty. Setters turn values into text
 * and pass through PutData, getters parse what Find returns, and a flush or a removal rewrites
 * both files. The map is guarded by _threadPool, which serves as the mutex. Write renames the
 * store before the signature, and Load relies on that order to finish an interrupted write.
 */
#include "framework/analytics/Libraries/File/DictionaryFile.h"

#include <exception>
#include <filesystem>
#include <limits>
#include <string_view>
#include <system_error>
#include <utility>

#include <nlohmann/json.hpp>

#include "base/Text.h"
#include "engine/Application.h"
#include "framework/analytics/AnalyticsErrors.h"
#include "framework/analytics/AnalyticsSettings.h"
#include "framework/analytics/Libraries/CompactJson.h"
#include "framework/analytics/Libraries/File/AtomicFile.h"
#include "framework/analytics/Libraries/MD5Tool.h"
#include "framework/core/Crypto/RijndaelConverter.h"

namespace Corvane::Framework::Services::Analytics::SDK::Libraries::File {

namespace {

using Dictionary = Base::OrderedMap<std::string, std::string>;

// The lines of a file as the line reader gives them: split at line feeds (a carriage return
// before one dropped), no line after a final line feed.
std::vector<std::string_view> Lines(std::string_view text) {
    // The views point into the given text, which must outlive them. Blank lines inside are kept:
    // "a\r\n\nb\n" gives "a", "" and "b".
    std::vector<std::string_view> lines;
    while (!text.empty()) {
        std::size_t end = text.find('\n');
        std::string_view line = text.substr(0, end);
        if (!line.empty() && line.back() == '\r') {
            line.remove_suffix(1);
        }
        lines.push_back(line);
        if (end == std::string_view::npos) {
            break;
        }
        text.remove_prefix(end + 1);
    }
    return lines;
}

// Throws on malformed JSON, a non-object or a value that is not a string, so one bad entry rejects
// the whole store instead of being dropped.
Dictionary ParseDictionary(const std::string& line) {
    const nlohmann::ordered_json json = nlohmann::ordered_json::parse(line);
    if (!json.is_object()) {
        throw std::runtime_error("the store is not a JSON object");
    }
    Dictionary dict;
    for (const auto& [key, value] : json.items()) {
        if (!value.is_string()) {
            throw std::runtime_error("the value of a store key is not a text");
        }
        dict.insert_or_assign(key, value.get<std::string>());
    }
    return dict;
}

std::string FolderPath() {
    return Engine::Application::persistentDataPath();
}

std::system_error SystemError(int error, const std::string& what) {
    return std::system_error(error, std::generic_category(), what);
}

}  // namespace

// The outcome of one attempt. A signature mismatch leaves read true, valid false and error null;
// an exception leaves both flags false, dict empty and error set.
struct DictionaryFile::PairRead {
    // Both files were read and deciphered without error.
    bool read = false;
    // ... and the signature matches.
    bool valid = false;
    Dictionary dict;
    std::exception_ptr error;
    // Files that did not close, with the error number.
    std::vector<std::pair<std::string, int>> closeFailures;
};

// _fileSignaturePath is built from _filePath, so _filePath has to be declared before it in the
// class: members are initialized in declaration order, not in the order of this list.
DictionaryFile::DictionaryFile(const std::string& fileName, const std::string& signatureFileName,
                               const std::string& fileSalt)
    : _filePath(FolderPath() + "/" + fileName),
      _fileSalt(fileSalt.empty() ? DerivedSalt(fileName) : fileSalt),
      _fileSignaturePath(signatureFileName.empty() ? _filePath + ".signature"
                                                   : FolderPath() + "/" + signatureFileName),
      _logger(Logging::Logger::Factory::Create<DictionaryFile>()) {
    Load();
}

std::string DictionaryFile::EncryptionKey() {
    return AnalyticsSettings::EncryptionKey();
}

std::vector<std::uint8_t> DictionaryFile::EncryptionIV() {
    return AnalyticsSettings::EncryptionIV();
}

// The file name is part of the hashed text, so renaming a store or changing the seed changes its
// derived salt. Existing signatures then no longer match and Load starts with an empty map.
std::string DictionaryFile::DerivedSalt(const std::string& fileName) {
    return MD5Tool::CalculateMD5Hash(AnalyticsSettings::SaltSeed() + "|" + fileName);
}

// Takes the signature's path so that Load can test the same store against the signature in place
// and against a pending one. It changes no member and takes no lock, as Load already holds it, and
// it reports exceptions in the result.
DictionaryFile::PairRead DictionaryFile::ReadPair(const std::string& signaturePath) const {
    PairRead result;
    try {
        Core::Crypto::RijndaelConverter converter(EncryptionKey(), EncryptionIV());
        // The callback refers to the local result, which works because Read calls it before
        // returning.
        auto noteClose = [&result](const std::string& path) {
            return [&result, path](int error) { result.closeFailures.emplace_back(path, error); };
        };
        const std::string store = AtomicFile::Read(_filePath, noteClose(_filePath));
        const std::string signatureFile = AtomicFile::Read(signaturePath, noteClose(signaturePath));

        const std::vector<std::string_view> signatureLines = Lines(signatureFile);
        const std::string signature =
            signatureLines.empty() ? std::string() : converter.Decrypt(signatureLines[0]);

        // The hash covers the deciphered text itself, not a map written out again, so a later
        // change in JSON formatting does not invalidate stored files. The sequence of salt, text,
        // salt must match the one in Write.
        std::string check = _fileSalt;
        for (std::string_view line : Lines(store)) {
            std::string json = converter.Decrypt(line);
            result.dict = ParseDictionary(json);
            check += json;
        }
        check += _fileSalt;
        result.read = true;
        result.valid = MD5Tool::CalculateMD5Hash(check) == signature;
    } catch (...) {
        // Entries parsed before the failure are dropped too, so a partly read store is never
        // handed on.
        result.error = std::current_exception();
        result.dict.clear();
    }
    return result;
}

void DictionaryFile::Load() {
    std::lock_guard lock(_threadPool);
    PairRead result = ReadPair(_fileSignaturePath);
    bool completed = false;
    const std::string pendingSignature = _fileSignaturePath + ".tmp";
    // A valid pair needs no repair: a signature temporary beside it belongs to a write that had
    // not renamed its store, and is removed below.
    if (!result.valid) {
        std::error_code ec;
        if (std::filesystem::exists(pendingSignature, ec)) {
            // A write was killed between its two renames: the new store stands beside the old
            // signature, and the new signature is still in its temporary.
            PairRead pending = ReadPair(pendingSignature);
            if (pending.valid) {
                _logger.Info("[Analytics] Completing an interrupted write of '{0}'.", _filePath);
                try {
                    AtomicFile::Rename(pendingSignature, _fileSignaturePath);
                } catch (const std::exception& e) {
                    // A failed rename is only logged. The pending pair has been verified, so its
                    // entries are used anyway, and the temporary stays for the next load to try
                    // again.
                    _logger.Fatal("[Analytics] Error writing to file '{0}'", _fileSignaturePath, e);
                }
                // This also replaces the first attempt's error and close failures, so the log
                // lines below describe the pair that was adopted.
                result = std::move(pending);
                completed = true;
            }
        }
    }

    for (const auto& [path, error] : result.closeFailures) {
        _logger.Info("[Analytics] Error closing StreamReader for file '{0}'", path,
                     SystemError(error, "close"));
    }
    // A pair with a wrong signature logs this message and then the loading failure below, since
    // read does not depend on valid.
    if (result.read) {
        _logger.Info("[Analytics] Successfully restored analytics file '{0}'.", _filePath);
    }
    if (result.error) {
        _logger.Error("[Analytics] Error reading analytics '{0}' file. First launch?", _filePath,
                      result.error);
    }
    if (result.valid) {
        _dataDict = std::move(result.dict);
    } else {
        _logger.Info("[Analytics] Loading file {0} failed.", _filePath);
        _dataDict.clear();
    }
    // Temporaries left by a killed write are never needed again: the next write makes new ones.
    // One that cannot be removed now is removed by that write before it writes.
    (void)AtomicFile::RemoveIfPresent(_filePath + ".tmp");
    // After a completion whose rename failed, this temporary is the only signature matching the
    // store, so it must not be removed.
    if (!completed) {
        (void)AtomicFile::RemoveIfPresent(pendingSignature);
    }
}

void DictionaryFile::Write() {
    // Held to the end, so the map cannot change meanwhile and two writes on this object cannot mix
    // their temporaries, whose names are fixed.
    std::lock_guard lock(_threadPool);
    std::string json;
    CompactJson::AppendObject(json, _dataDict);
    const std::string signature = MD5Tool::CalculateMD5Hash(_fileSalt + json + _fileSalt);
    const std::string storeTemporary = _filePath + ".tmp";
    const std::string signatureTemporary = _fileSignaturePath + ".tmp";
    bool storeRenamed = false;
    try {
        Core::Crypto::RijndaelConverter converter(EncryptionKey(), EncryptionIV());
        // Both temporaries are written in full before either rename, so a failure up to here
        // leaves the old pair untouched.
        AtomicFile::WriteNew(storeTemporary, converter.Encrypt(json) + "\n");
        AtomicFile::WriteNew(signatureTemporary, converter.Encrypt(signature) + "\n");
        // The store goes first. A kill right after this leaves the new store, the old signature
        // and the new signature's temporary, which Load can pair up. In the reverse order the new
        // store would be left in its own temporary, which Load deletes unread.
        AtomicFile::Rename(storeTemporary, _filePath);
        storeRenamed = true;
        AtomicFile::Rename(signatureTemporary, _fileSignaturePath);
    } catch (const std::exception& e) {
        // The caller is not told of the failure: the map in memory keeps its new values while the
        // files may still hold the old ones.
        _logger.Fatal("[Analytics] Error writing to file '{0}'", _filePath, e);
    }
    if (storeRenamed) {
        // The new store is in place: its signature's temporary must stay for the next load to
        // complete the pair, should its rename have failed.
        return;
    }
    for (const std::string& temporary : {storeTemporary, signatureTemporary}) {
        if (!AtomicFile::RemoveIfPresent(temporary)) {
            // Saved at once, because building the message or logging could change errno.
            const int error = errno;
            _logger.Fatal("[Analytics] Error closing StreamWriter for '{0}'", temporary,
                          SystemError(error, "unable to remove " + temporary));
        }
    }
}

std::optional<std::string> DictionaryFile::Find(const std::string& key) const {
    std::lock_guard lock(_threadPool);
    if (const std::string* value = _dataDict.get(key)) {
        // Returns a copy, since another thread may change or erase the entry once the lock is
        // released.
        return *value;
    }
    return std::nullopt;
}

bool DictionaryFile::HasKey(const std::string& key) const {
    std::lock_guard lock(_threadPool);
    return _dataDict.contains(key);
}

void DictionaryFile::PutData(const std::string& key, std::string val, bool flush) {
    {
        // The inner block releases the lock before Write takes it again; holding it across the
        // call would lock the same mutex twice. A change made by another thread in between is
        // simply written as well.
        std::lock_guard lock(_threadPool);
        _dataDict.insert_or_assign(key, std::move(val));
    }
    // Without a flush the value lives in memory only, until a later flush or Remove writes the
    // whole map.
    if (flush) {
        Write();
    }
}

void DictionaryFile::SetString(const std::string& key, std::string val, bool flush) {
    PutData(key, std::move(val), flush);
}

// Stored as plain decimal text, so a value set here can also be read with GetLong.
void DictionaryFile::SetInt(const std::string& key, std::int32_t val, bool flush) {
    std::string text;
    Base::AppendInt(text, val);
    PutData(key, std::move(text), flush);
}

void DictionaryFile::SetLong(const std::string& key, std::int64_t val, bool flush) {
    std::string text;
    Base::AppendInt(text, val);
    PutData(key, std::move(text), flush);
}

void DictionaryFile::SetFloat(const std::string& key, float val, bool flush) {
    PutData(key, Base::FloatText(val), flush);
}

void DictionaryFile::SetBool(const std::string& key, bool val, bool flush) {
    PutData(key, std::string(Base::BoolText(val)), flush);
}

std::string DictionaryFile::GetString(const std::string& key, const std::string& def) const {
    // The default stands in for an absent key only; a stored empty text is returned as it is.
    return Find(key).value_or(def);
}

namespace {

// Being noreturn, it lets the getters end on this call without a return value.
[[noreturn]] void NotInFormat(const std::string& key) {
    throw FormatError("The value of '" + key + "' was not in a correct format.");
}

}  // namespace

std::int32_t DictionaryFile::GetInt(const std::string& key, std::int32_t def) const {
    std::optional<std::string> text = Find(key);
    if (!text) {
        return def;
    }
    std::optional<long long> value = Base::ParseInt64(Base::TrimAscii(*text));
    // Parsing in 64 bits first makes the range check possible: "2147483648" parses but exceeds the
    // 32-bit maximum, so it throws instead of wrapping. A stored text that does not parse throws
    // too, and def is not used for it.
    if (!value || *value < std::numeric_limits<std::int32_t>::min() ||
        *value > std::numeric_limits<std::int32_t>::max()) {
        NotInFormat(key);
    }
    return static_cast<std::int32_t>(*value);
}

std::int64_t DictionaryFile::GetLong(const std::string& key, std::int64_t def) const {
    std::optional<std::string> text = Find(key);
    if (!text) {
        return def;
    }
    std::optional<long long> value = Base::ParseInt64(Base::TrimAscii(*text));
    if (!value) {
        NotInFormat(key);
    }
    return *value;
}

float DictionaryFile::GetFloat(const std::string& key, float def) const {
    std::optional<std::string> text = Find(key);
    if (!text) {
        return def;
    }
    std::optional<float> value = Base::ParseFloat(Base::TrimAscii(*text));
    if (!value) {
        NotInFormat(key);
    }
    return *value;
}

bool DictionaryFile::GetBool(const std::string& key, bool def) const {
    std::optional<std::string> text = Find(key);
    if (!text) {
        return def;
    }
    // Case and surrounding blanks do not matter, but numbers are not accepted: "true" gives true,
    // while "1" throws.
    const std::string_view value = Base::TrimAscii(*text);
    if (Base::EqualsIgnoreCaseAscii(value, "True")) {
        return true;
    }
    if (Base::EqualsIgnoreCaseAscii(value, "False")) {
        return false;
    }
    NotInFormat(key);
}

void DictionaryFile::Remove(const std::string& key) {
    {
        std::lock_guard lock(_threadPool);
        (void)_dataDict.erase(key);  // an absent key changes nothing; the files are written all the same
    }
    // Unlike the setters, a removal has no flush choice and reaches the files at once. The lock is
    // released first because Write takes it.
    Write();
}

}  // namespace Corvane::Framework::Services::Analytics::SDK::Libraries::File
