/*
 * Keeps typed values in a preference store, together with key lists that give a value its type
 * back. A typed write checks the key, lets AddKey move it to its type's list and update the stored
 * indexes, puts the value, and ends in FlushIf. GetItem goes the other way: it asks the store for
 * the key, takes the type from the lookup table or the lists, and calls the matching getter.
 * ReadKeys must fill the lists before the first write, because the writes replace the stored
 * indexes from them. Values and indexes both go through StoreKey, so one prefix covers them.
 */
#include "framework/persistence/Adapters/PlayerPrefsAdapter.h"

#include <charconv>
#include <stdexcept>
#include <utility>

#include "base/Format.h"
#include "base/Text.h"
#include "base/TypeName.h"
#include "engine/PlayerPrefs.h"
#include "framework/persistence/Adapters/AdapterErrors.h"
#include "framework/persistence/Adapters/AdapterValues.h"

namespace Corvane::Framework::Services::Persistence::Adapters {

using AdapterValues::ParseBool;
using AdapterValues::ParseInt32;
using AdapterValues::ThrowFormat;

namespace {

// Both marks are part of the stored format: with other texts here, indexes and 64-bit values
// already saved would no longer split or match.
constexpr std::string_view kTypeDelimeter = "#T#";
constexpr std::string_view kDelimeter = "||";
// The library every one of the five value types is defined in, as the stored tags name it.
constexpr const char* kCoreLibrary =
    "mscorlib, Version=4.0.0.0, Culture=neutral, PublicKeyToken=b77a5c561934e089";
// The converter named when a type has no text form that reads back.
constexpr const char* kGenericConverter = "System.ComponentModel.TypeConverter";

// The order the stored indexes are read in.
constexpr std::size_t kReadOrder[] = {2, 0, 3, 4, 1};  // float, int, string, bool, long

// Cuts the text at each delimiter and drops empty pieces, so "a||||b" gives "a" and "b", and an
// empty text gives an empty list. The pieces are views into the caller's text, which must outlive
// them.
std::vector<std::string_view> Split(std::string_view text, std::string_view delimiter) {
    std::vector<std::string_view> pieces;
    std::size_t start = 0;
    while (start <= text.size()) {
        std::size_t at = text.find(delimiter, start);
        std::string_view piece =
            text.substr(start, at == std::string_view::npos ? std::string_view::npos : at - start);
        if (!piece.empty()) {
            pieces.push_back(piece);
        }
        if (at == std::string_view::npos) {
            break;
        }
        start = at + delimiter.size();
    }
    return pieces;
}

bool Contains(std::string_view text, std::string_view part) {
    return text.find(part) != std::string_view::npos;
}

// Decimal digits of an integer, in a caller's buffer.
template <class I>
std::string_view IntegerText(char (&buf)[24], I value) {
    // The error code needs no check: the longest 64-bit integer, "-9223372036854775808", takes 20
    // characters and the buffer has 24.
    auto r = std::to_chars(buf, buf + sizeof buf, value);
    return std::string_view(buf, static_cast<std::size_t>(r.ptr - buf));
}

}  // namespace

PlayerPrefsAdapter::PlayerPrefsAdapter(bool onlyUseStrings, std::string prefix)
    : PlayerPrefsAdapter(Engine::PlayerPrefs::Store(), onlyUseStrings, std::move(prefix)) {}

PlayerPrefsAdapter::PlayerPrefsAdapter(Engine::PreferenceStore& store, bool onlyUseStrings,
                                       std::string prefix)
    : logger_(Logging::Logger::Factory::Create<PlayerPrefsAdapter>()),
      store_(store),
      onlyUseStrings_(onlyUseStrings),
      prefix_(std::move(prefix)) {
    // Runs last because it needs store_ and prefix_ set: StoreKey builds the index names from the
    // prefix.
    ReadKeys();
}

// ---- types and text forms ----

const char* PlayerPrefsAdapter::TypeName(Kind kind) {
    // These names are stored inside tags and compared again in DeserializeObject and
    // LongFromTaggedText, so changing one orphans the values already saved under it.
    switch (kind) {
        case Kind::Int:
            return "System.Int32";
        case Kind::Long:
            return "System.Int64";
        case Kind::Float:
            return "System.Single";
        case Kind::String:
            return "System.String";
        case Kind::Bool:
            return "System.Boolean";
    }
    return "";
}

// Gives the name without the prefix. Callers pass it through StoreKey, and AcceptKey compares it
// with the bare key.
const char* PlayerPrefsAdapter::IndexName(Kind kind) {
    switch (kind) {
        case Kind::Int:
            return DbIntKeys;
        case Kind::Long:
            return DbLongKeys;
        case Kind::Float:
            return DbFloatKeys;
        case Kind::String:
            return DbStringKeys;
        case Kind::Bool:
            return DbBoolKeys;
    }
    return "";
}

std::optional<PlayerPrefsAdapter::Kind> PlayerPrefsAdapter::KindOf(const ::Base::Value& value) {
    if (value.Is<std::int32_t>()) {
        return Kind::Int;
    }
    // On platforms where std::int64_t is long, long long is a distinct type of the same width, so
    // both are tested.
    if (value.Is<std::int64_t>() || value.Is<long long>()) {
        return Kind::Long;
    }
    if (value.Is<float>()) {
        return Kind::Float;
    }
    if (value.Is<std::string>()) {
        return Kind::String;
    }
    if (value.Is<bool>()) {
        return Kind::Bool;
    }
    return std::nullopt;
}

std::string PlayerPrefsAdapter::ValueTypeName(const ::Base::Value& value) {
    if (value.IsNull()) {
        return "null";
    }
    if (auto kind = KindOf(value)) {
        return TypeName(*kind);
    }
    return ::Base::TypeNameOf(value.Type());
}

// A string is its own text form, and a float uses the same FloatText as SetFloat in strings mode.
// Null throws here, before a type is looked at.
std::string PlayerPrefsAdapter::ConvertObjectToString(const ::Base::Value& obj) const {
    if (obj.IsNull()) {
        throw std::invalid_argument("Value cannot be null.");
    }
    if (const auto* text = obj.TryGet<std::string>()) {
        return *text;
    }
    if (const auto* f = obj.TryGet<float>()) {
        return ::Base::FloatText(*f);
    }
    // Strings and floats have already returned, so this matches the two integer types and bool.
    if (KindOf(obj)) {
        return obj.ToString();
    }
    // Every value has a text, but only the five value types read back from one.
    logger_.Fatal("Converter type: {0} is unable to read/write from a string, throwing an exception...",
                  kGenericConverter);
    throw InvalidOperationError(
        ::Base::Format("Can't convert object: '{0}' of type: '{1}' to a string, because: We can't convert it "
                       "back from a string! ",
                       obj, ::Base::TypeNameOf(obj.Type())));
}

std::string PlayerPrefsAdapter::GetTypeAndAssemblyString(Kind kind) {
    std::string tag(kTypeDelimeter);
    tag += TypeName(kind);
    tag += kTypeDelimeter;
    tag += kCoreLibrary;
    return tag;
}

// The order matters: ConvertObjectToString throws for null and for a type outside the five, so
// KindOf surely has a value when it is dereferenced. The 64-bit integer 42 becomes
// "42#T#System.Int64#T#" followed by the library name.
std::string PlayerPrefsAdapter::SerializeObject(const ::Base::Value& obj) const {
    std::string text = ConvertObjectToString(obj);
    text += GetTypeAndAssemblyString(*KindOf(obj));
    return text;
}

// Splits the tagged text into value, type name and library, and parses the value by the type name.
// The library must be present but is not compared, and further pieces are ignored.
std::optional<::Base::Value> PlayerPrefsAdapter::DeserializeObject(std::string_view objectDefinition) const {
    auto fail = [this](const std::string& why) -> std::optional<::Base::Value> {
        logger_.Error("Something went wrong rebuilding our object!", FormatError(why));
        return std::nullopt;
    };
    std::vector<std::string_view> pieces = Split(objectDefinition, kTypeDelimeter);
    // Split drops empty pieces, so a tag with no text before it leaves two pieces and fails here,
    // even for a string.
    if (pieces.size() < 3) {
        return fail("The tagged text does not name a type and its library.");
    }
    std::string_view text = pieces[0];
    std::string_view type = pieces[1];
    // A string is taken as it stands, surrounding blanks included, whereas the long and float
    // branches trim before they parse.
    if (type == TypeName(Kind::String)) {
        return ::Base::Value(std::string(text));
    }
    if (type == TypeName(Kind::Int)) {
        if (auto v = ParseInt32(text)) {
            return ::Base::Value(*v);
        }
    } else if (type == TypeName(Kind::Long)) {
        if (auto v = ::Base::ParseInt64(::Base::TrimAscii(text))) {
            return ::Base::Value(static_cast<std::int64_t>(*v));
        }
    } else if (type == TypeName(Kind::Float)) {
        if (auto v = ::Base::ParseFloat(::Base::TrimAscii(text))) {
            return ::Base::Value(*v);
        }
    } else if (type == TypeName(Kind::Bool)) {
        if (auto v = ParseBool(text)) {
            return ::Base::Value(*v);
        }
    } else {
        return fail(::Base::Format("The type '{0}' is not rebuilt from text.", type));
    }
    // Reached when the type is known but its text did not parse: each branch above returns on
    // success and otherwise falls through to here.
    return fail(::Base::Format("'{0}' is not a valid {1}.", text, type));
}

std::optional<std::int64_t> PlayerPrefsAdapter::LongFromTaggedText(std::string_view text) {
    // Built on the first call and reused, since the tag is the same for each 64-bit value.
    static const std::string tag = GetTypeAndAssemblyString(Kind::Long);
    // The "<=" also turns away a text that is the bare tag with no digits before it.
    if (text.size() <= tag.size() || text.substr(text.size() - tag.size()) != tag) {
        return std::nullopt;
    }
    const std::string_view digits = text.substr(0, text.size() - tag.size());
    auto value = ::Base::ParseInt64(digits);
    // Exactly the digits SetLong writes, nothing a reader would merely accept ("+5", "007", " 5").
    char buf[24];
    // Writing the parsed number again and comparing makes the form unique: 7 is accepted from "7"
    // alone, and "-0" is refused because zero is written "0".
    if (!value || IntegerText(buf, *value) != digits) {
        return std::nullopt;
    }
    return static_cast<std::int64_t>(*value);
}

// ---- indexes ----

std::string_view PlayerPrefsAdapter::StoreKey(std::string_view text) {
    // Without a prefix the result is the caller's own text and lives as long as that does. With
    // one it points into storeKey_, a shared buffer that the next call overwrites, so two results
    // must not be held side by side.
    if (prefix_.empty()) {
        return text;
    }
    storeKey_.assign(prefix_);
    storeKey_.append(text);
    return storeKey_;
}

void PlayerPrefsAdapter::ReadKeys() {
    // The order settles which type wins for a key found in several indexes, because try_emplace
    // below keeps the first. A key in both the float and the string index is looked up as a float.
    for (std::size_t k : kReadOrder) {
        Kind kind = static_cast<Kind>(k);
        std::string_view indexKey = StoreKey(IndexName(kind));
        if (!store_.HasKey(indexKey)) {
            continue;
        }
        // The entries below are views into this copy, so it has to live through the inner loop.
        // The indexKey view is finished with here; the next StoreKey call may overwrite it.
        std::string stored = store_.GetString(indexKey);
        std::vector<std::string_view> entries = Split(stored, kDelimeter);
        if (!entries.empty()) {
            logger_.Debug("Reading in keys from PlayerPrefs for type '{0}': {1}", TypeName(kind), stored);
        }
        for (std::string_view view : entries) {
            std::string entry(view);
            logger_.Debug("Checking key: {0}", entry);
            std::string keyText = entry;
            if (Contains(entry, kTypeDelimeter)) {
                logger_.Debug("Key of unknown type detected! Trying to convert...");
                // A tagged entry that does not rebuild stands for itself.
                if (auto rebuilt = DeserializeObject(entry)) {
                    logger_.Debug("Rebuilt object is of type '{0}', with the data: {1}",
                                  ValueTypeName(*rebuilt), rebuilt->ToString());
                    keyText = ConvertObjectToString(*rebuilt);
                }
            }
            // The stored index can be older than the values: Remove deletes a value but leaves its
            // index entry. Such entries are dropped here, as are repeats within one index.
            if (!store_.HasKey(StoreKey(keyText)) || keys_[k].contains(entry)) {
                continue;
            }
            logger_.Debug("Adding key: {0}, to store for {1}", entry, TypeName(kind));
            // The table is keyed by the plain key text, while the list keeps the entry exactly as
            // stored, tag included. GetKeys converts tagged entries again when it lists them.
            typeLookupTable_.try_emplace(keyText, kind);
            // Records that an entry is in two lists, which tells AddKey that finding a key in the
            // right list does not prove it is absent from the others.
            for (std::size_t other = 0; other < kKinds; ++other) {
                if (other != k && keys_[other].contains(entry)) {
                    multiListed_ = true;
                }
            }
            keys_[k].insert(entry, true);
        }
    }
}

// Testing for an empty result is enough to place the delimiters, because no entry is empty:
// AcceptKey refuses empty keys and Split drops empty pieces. The entries "hp" and "gold" give
// "hp||gold".
std::string PlayerPrefsAdapter::JoinEntries(Kind kind) const {
    std::string joined;
    for (const auto& [entry, unused] : keys_[static_cast<std::size_t>(kind)]) {
        if (!joined.empty()) {
            joined += kDelimeter;
        }
        joined += entry;
    }
    return joined;
}

void PlayerPrefsAdapter::WriteKeys() {
    // Deleting the five indexes first means that a type whose list has become empty leaves no old
    // index behind, since the second loop skips it.
    for (std::size_t k = 0; k < kKinds; ++k) {
        store_.DeleteKey(StoreKey(IndexName(static_cast<Kind>(k))));
    }
    for (std::size_t k = 0; k < kKinds; ++k) {
        Kind kind = static_cast<Kind>(k);
        if (keys_[k].empty()) {
            continue;
        }
        logger_.Debug("Saving all keys of type {0} to disk!", TypeName(kind));
        std::string joined = JoinEntries(kind);
        logger_.Debug("Writing type {0}: {1}", TypeName(kind), joined);
        store_.SetString(StoreKey(IndexName(kind)), joined);
    }
    // This holds for the skipped types too: an empty list matches an index that is absent from the
    // store.
    indexInSync_.fill(true);
}

void PlayerPrefsAdapter::WriteIndex(Kind kind) {
    const std::size_t k = static_cast<std::size_t>(kind);
    // True for both ways out: the index is either deleted for an empty list or replaced by the
    // whole joined list.
    indexInSync_[k] = true;
    if (keys_[k].empty()) {
        store_.DeleteKey(StoreKey(IndexName(kind)));
        return;
    }
    std::string joined = JoinEntries(kind);
    store_.SetString(StoreKey(IndexName(kind)), joined);
}

void PlayerPrefsAdapter::AppendToIndex(Kind kind, const std::string& entry) {
    const std::size_t k = static_cast<std::size_t>(kind);
    // A sole entry is the whole index. Setting it replaces whatever text was stored, needs no
    // delimiter, and brings the index into step even if it was not before.
    if (keys_[k].size() == 1) {
        store_.SetString(StoreKey(IndexName(kind)), entry);
        indexInSync_[k] = true;
        return;
    }
    // The stored text is the list as it was: one more entry goes on its end. Otherwise (an index
    // read at start-up, a Remove since, the text gone from the store) it is written whole once.
    if (indexInSync_[k]) {
        std::string suffix(kDelimeter);
        suffix += entry;
        // With "hp||gold" stored, the new key "xp" adds "||xp". When the append reports failure,
        // control falls to WriteIndex, which rebuilds the text from the list.
        if (store_.AppendString(StoreKey(IndexName(kind)), suffix)) {
            return;
        }
    }
    WriteIndex(kind);
}

void PlayerPrefsAdapter::AddKey(Kind kind, const std::string& key) {
    const std::size_t k = static_cast<std::size_t>(kind);
    auto lookup = typeLookupTable_.find(key);
    // The usual case of writing a known key again ends here with no index write. The list must be
    // asked as well as the table, because Remove takes the key off the lists but leaves it in the
    // table; by the table alone, a key written again after Remove would stay unlisted.
    if (lookup != typeLookupTable_.end() && lookup->second == kind && keys_[k].contains(key)) {
        bool elsewhere = false;
        // While the flag is false, an entry found in one list is in no other, so the scan can be
        // skipped.
        if (multiListed_) {
            for (std::size_t other = 0; other < kKinds && !elsewhere; ++other) {
                elsewhere = other != k && keys_[other].contains(key);
            }
        }
        if (!elsewhere) {
            return;
        }
    }
    // The latest write decides the key's type: it leaves every other list, and each index that
    // changed reaches the store at once, so that the key is found at the next start even when no
    // index write follows in this run. A new entry is appended to the stored index, so that its cost
    // does not grow with the keys already listed.
    for (std::size_t other = 0; other < kKinds; ++other) {
        // If "hp" was a string and is now written as an int, it leaves the string list and that
        // index is rewritten whole, before "hp" is added to the int index.
        if (other != k && keys_[other].erase(key)) {
            WriteIndex(static_cast<Kind>(other));
        }
    }
    // AppendToIndex counts on the new entry being the last in the list. If the key was listed here
    // already and merely left another list, this index needs no write.
    if (keys_[k].insert(key, true)) {
        AppendToIndex(kind, key);
    }
    // The iterator from the top of the method is still valid, because the loops between change the
    // lists and not the table.
    if (lookup != typeLookupTable_.end()) {
        lookup->second = kind;
    } else {
        typeLookupTable_.emplace(key, kind);
    }
}

std::optional<PlayerPrefsAdapter::Kind> PlayerPrefsAdapter::GetTypeForKey(const std::string& key) const {
    auto lookup = typeLookupTable_.find(key);
    // The table can still hold the type of a removed key, so an answer here does not prove that
    // the key exists. GetItem asks HasKey first.
    if (lookup != typeLookupTable_.end()) {
        logger_.Debug("'{0}' present in _typeLookupTable! Returning type: {1}", key,
                      TypeName(lookup->second));
        return lookup->second;
    }
    for (std::size_t k = 0; k < kKinds; ++k) {
        if (keys_[k].contains(key)) {
            return static_cast<Kind>(k);
        }
    }
    return std::nullopt;
}

// Called before the lists or the store are touched, so a refused key changes nothing. An example
// of the harm: "a|" followed by "b" would be joined as "a|||b", which splits into "a" and "|b".
bool PlayerPrefsAdapter::AcceptKey(const std::string& key) const {
    // Entries are joined by "||" and tagged by "#T#": a key that holds either, ends in "|" or is
    // empty would come back from the index as another key or not at all. A key named like an index
    // would share its store key with that index (the prefix goes before both).
    bool refused =
        key.empty() || key.back() == '|' || Contains(key, kDelimeter) || Contains(key, kTypeDelimeter);
    for (std::size_t k = 0; k < kKinds && !refused; ++k) {
        refused = key == IndexName(static_cast<Kind>(k));
    }
    if (refused) {
        logger_.Error(
            "Key '{0}' is refused: a key must not be empty, end with \"|\", contain \"||\" or \"#T#\", or be "
            "the name of a key index.",
            key);
        return false;
    }
    return true;
}

void PlayerPrefsAdapter::SaveStore(const std::string& key) {
    if (store_.Save()) {
        return;
    }
    // The store has logged why; this says what it means for the data, and tells the service.
    const std::string message = ::Base::Format(
        "The preferences could not be saved to {0}: what was written since the last good save "
        "is not durable",
        store_.file().string());
    logger_.Error("{0}", message);
    // Raised after the log line, in the order that IWDataStore promises to listeners.
    writeFailed_.Invoke(AdapterWriteFailure{key, message});
}

// The indexes are written before the save so that the same save carries them to disk along with
// the value.
void PlayerPrefsAdapter::FlushIf(bool flush, const std::string& key) {
    if (flush) {
        WriteKeys();
        SaveStore(key);
    }
}

// ---- writes ----

void PlayerPrefsAdapter::SetItem(const std::string& key, const ::Base::Value& value) {
    // Null has no type to store it by, so it is refused before a setter is chosen.
    if (value.IsNull()) {
        throw std::invalid_argument("Value cannot be null.");
    }
    logger_.Debug("Setting object of type: {0} for Key: {1}", ValueTypeName(value), key);
    if (!AdapterValues::SetByKind(*this, key, value)) {
        logger_.Debug("UNKNOWN TYPE DETECTED FOR VALUE, SETTING WITH ASSEMBLY DATA for Key: {0}", key);
        // SerializeObject runs before SetString is entered and throws for a type outside the five,
        // so such a value writes nothing.
        SetString(key, SerializeObject(value), false);
    }
}

void PlayerPrefsAdapter::SetInt(const std::string& key, std::int32_t valueToSet, bool flush) {
    if (!AcceptKey(key)) {
        return;
    }
    if (onlyUseStrings_) {
        // The key is listed under the type it is stored as. In strings mode, after 7 is written,
        // GetItem gives back the text "7", while GetInt parses it to the number 7.
        AddKey(Kind::String, key);
        char buf[24];
        store_.SetString(StoreKey(key), IntegerText(buf, valueToSet));
    } else {
        AddKey(Kind::Int, key);
        store_.SetInt(StoreKey(key), valueToSet);
    }
    FlushIf(flush, key);
}

void PlayerPrefsAdapter::SetFloat(const std::string& key, float valueToSet, bool flush) {
    if (!AcceptKey(key)) {
        return;
    }
    if (onlyUseStrings_) {
        AddKey(Kind::String, key);
        // GetFloat parses this text back with ParseFloat, so the two must agree on the format.
        store_.SetString(StoreKey(key), ::Base::FloatText(valueToSet));
    } else {
        AddKey(Kind::Float, key);
        store_.SetFloat(StoreKey(key), valueToSet);
    }
    FlushIf(flush, key);
}

void PlayerPrefsAdapter::SetBool(const std::string& key, bool valueToSet, bool flush) {
    if (!AcceptKey(key)) {
        return;
    }
    if (onlyUseStrings_) {
        AddKey(Kind::String, key);
        store_.SetString(StoreKey(key), ::Base::BoolText(valueToSet));
    } else {
        AddKey(Kind::Bool, key);
        // A boolean is stored as the integer 1 or 0, so its place in the bool index is what makes
        // GetItem return it as a bool and not as a number.
        store_.SetInt(StoreKey(key), valueToSet ? 1 : 0);
    }
    FlushIf(flush, key);
}

void PlayerPrefsAdapter::SetString(const std::string& key, const std::string& valueToSet, bool flush) {
    if (!AcceptKey(key)) {
        return;
    }
    AddKey(Kind::String, key);
    store_.SetString(StoreKey(key), valueToSet);
    FlushIf(flush, key);
}

// Stores tagged text in both modes and leaves the key check to SetString. The key is therefore
// listed as a string, and GetItem recognises the 64-bit integer by the tag. The long list gets its
// entries from ReadKeys alone.
void PlayerPrefsAdapter::SetLong(const std::string& key, std::int64_t valueToSet, bool flush) {
    SetString(key, SerializeObject(::Base::Value(valueToSet)), flush);
}

// Takes the key off each list, since an index read at start-up may have put it in several. The
// lookup table keeps its entry, which AddKey and GetItem allow for by their own checks.
void PlayerPrefsAdapter::Remove(const std::string& key) {
    for (std::size_t k = 0; k < kKinds; ++k) {
        if (keys_[k].erase(key)) {
            // The stored index keeps the entry until its next write.
            indexInSync_[k] = false;
        }
    }
    store_.DeleteKey(StoreKey(key));
}

void PlayerPrefsAdapter::DeleteAll() {
    for (auto& list : keys_) {
        list.clear();
    }
    typeLookupTable_.clear();
    multiListed_ = false;
    store_.DeleteAll();
    // Empty lists and a store without indexes agree, so the next entries can be written without a
    // full rewrite.
    indexInSync_.fill(true);
    // Saved at once, so that what was deleted cannot come back after a crash.
    SaveStore(std::string());
}

// Walks the lists in the order of Kind, not the order they were read in, and returns key texts
// without the prefix. A key that sits in two lists is returned twice.
std::vector<std::string> PlayerPrefsAdapter::GetKeys() {
    std::vector<std::string> keys;
    for (const auto& list : keys_) {
        for (const auto& [entry, unused] : list) {
            if (!Contains(entry, kTypeDelimeter)) {
                keys.push_back(entry);
                continue;
            }
            logger_.Debug("Key of unknown type detected! Trying to convert: {0}", entry);
            if (auto rebuilt = DeserializeObject(entry)) {
                logger_.Debug("Rebuilt object is of type '{0}', with the data: {1}", ValueTypeName(*rebuilt),
                              rebuilt->ToString());
                keys.push_back(ConvertObjectToString(*rebuilt));
            } else {
                // A tagged entry that does not rebuild is returned as it stands, the same choice
                // ReadKeys makes.
                keys.push_back(entry);
            }
        }
    }
    return keys;
}

// The indexes go first, so that the save includes them.
void PlayerPrefsAdapter::PersistData() {
    WriteKeys();
    SaveStore(std::string());
}

// ---- reads ----

bool PlayerPrefsAdapter::HasKey(const std::string& key) {
    // Asks the store and not the lists, so a key that no index names is still found.
    return store_.HasKey(StoreKey(key));
}

std::int32_t PlayerPrefsAdapter::GetInt(const std::string& key, std::int32_t def) {
    // Absence is settled before the mode is looked at; in strings mode a missing key thus gives
    // the default and does not reach the parser.
    if (!HasKey(key)) {
        return def;
    }
    if (onlyUseStrings_) {
        auto v = ParseInt32(store_.GetString(StoreKey(key)));
        if (!v) {
            ThrowFormat();
        }
        return *v;
    }
    return store_.GetInt(StoreKey(key), def);
}

float PlayerPrefsAdapter::GetFloat(const std::string& key, float def) {
    if (!HasKey(key)) {
        return def;
    }
    if (onlyUseStrings_) {
        // The stored text is a temporary that lives until the end of this statement, so it may be
        // parsed here, but no view of it may be kept.
        auto v = ::Base::ParseFloat(::Base::TrimAscii(store_.GetString(StoreKey(key))));
        if (!v) {
            ThrowFormat();
        }
        return *v;
    }
    return store_.GetFloat(StoreKey(key), def);
}

bool PlayerPrefsAdapter::GetBool(const std::string& key, bool def) {
    if (!HasKey(key)) {
        return def;
    }
    if (onlyUseStrings_) {
        auto v = ParseBool(store_.GetString(StoreKey(key)));
        if (!v) {
            throw FormatError("String was not recognized as a valid Boolean.");
        }
        return *v;
    }
    // Just 1 counts as true: a stored 2 reads as false. The default is turned into the same 1 or 0
    // form.
    return store_.GetInt(StoreKey(key), def ? 1 : 0) == 1;
}

std::string PlayerPrefsAdapter::GetString(const std::string& key, const std::string& def) {
    if (!HasKey(key)) {
        return def;
    }
    // Returns the text as stored: for a key written by SetLong that includes the tag, such as
    // "42#T#System.Int64#T#" and the library name.
    return store_.GetString(StoreKey(key), def);
}

// Goes through GetItem, which rebuilds the tagged text, and accepts nothing but a 64-bit result. A
// key written by SetInt throws; it is not widened. For an absent key the default comes back
// through the same path.
std::int64_t PlayerPrefsAdapter::GetLong(const std::string& key, std::int64_t def) {
    ::Base::Value value = GetItem(key, ::Base::Value(def));
    if (const auto* l = value.TryGet<std::int64_t>()) {
        return *l;
    }
    throw InvalidCastError("Specified cast is not valid.");
}

::Base::Value PlayerPrefsAdapter::GetItem(const std::string& key, const ::Base::Value& defaultValue) {
    // An absent key returns the default untouched, whatever its type; the type checks below apply
    // to keys that exist.
    if (!HasKey(key)) {
        return defaultValue;
    }
    std::optional<Kind> kind = GetTypeForKey(key);
    // A key no index lists has no type, which fills in as empty text.
    logger_.Debug("Getting object of type: {0} for Key: {1}", kind ? TypeName(*kind) : "", key);
    // Turns the default into the key's type, with zero or false for null. It runs before the
    // getter, so a default of another type throws even though the key exists and the default would
    // not be used.
    auto defaultAs = [&defaultValue]<class T>(T zero) -> T {
        if (defaultValue.IsNull()) {
            return zero;
        }
        if (const auto* d = defaultValue.TryGet<T>()) {
            return *d;
        }
        throw InvalidCastError("Specified cast is not valid.");
    };
    // An empty kind equals none of these, so a key that no index lists falls through to the text
    // path, as do the string and long kinds.
    if (kind == Kind::Int) {
        return ::Base::Value(GetInt(key, defaultAs(std::int32_t{0})));
    }
    if (kind == Kind::Float) {
        return ::Base::Value(GetFloat(key, defaultAs(0.0f)));
    }
    if (kind == Kind::Bool) {
        return ::Base::Value(GetBool(key, defaultAs(false)));
    }
    // Worked out before the stored text is read, so a default outside the five types throws here
    // even though the key exists.
    const std::string defaultText =
        defaultValue.IsNull() ? std::string() : ConvertObjectToString(defaultValue);
    std::string stored = GetString(key, defaultText);
    if (!Contains(stored, kTypeDelimeter)) {
        return ::Base::Value(std::move(stored));
    }
    // The stored text contains "#T#" at this point, and of the five types just a string can have
    // such a text form. So this matches a string default with the very same text, which is
    // returned as that string and not rebuilt as an integer.
    if (stored == defaultText) {
        return defaultValue.IsNull() ? ::Base::Value(std::string()) : defaultValue;
    }
    // Only what SetLong writes is rebuilt; any other text, tagged or not, is the text it is.
    if (auto rebuilt = LongFromTaggedText(stored)) {
        return ::Base::Value(*rebuilt);
    }
    return ::Base::Value(std::move(stored));
}

}  // namespace Corvane::Framework::Services::Persistence::Adapters
