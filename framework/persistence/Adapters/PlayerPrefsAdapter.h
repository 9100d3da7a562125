#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "base/OrderedMap.h"
#include "base/Value.h"
#include "engine/PreferenceStore.h"
#include "framework/core/Logging/Logger.h"
#include "framework/persistence/Adapters/IDataStoreAdapter.h"

namespace Corvane::Framework::Services::Persistence::Adapters {

// A storage back end over the engine's preference store. The store cannot list its keys, so the
// adapter keeps one key index per value type in the same store, under the prefix followed by
// "database_<type>_Keys", its entries joined by "||". Construction reads the indexes back.
//
// Values reach the store at once with every write. A key that joins an index (or moves to another
// one) reaches that index in the store at once (a new key is appended to it); the store reaches the
// disk on a flushed write, PersistData, DeleteAll or whenever its owner saves it. A save that fails
// is logged at Error with the store's file and raised through WriteFailed.
//
// In strings mode 32-bit integers, floats and booleans are stored as texts and listed as texts.
// 64-bit integers are stored as tagged text: "value#T#System.Int64#T#<library>". A stored value is
// rebuilt from tagged text only when it is exactly that form; any other text, however tagged it
// looks, reads back as itself (a text written by SetString that is exactly that form cannot be told
// apart). Tagged index entries of the five value types stand for their key text. Main thread only.
class PlayerPrefsAdapter : public IDataStoreAdapter {
public:
    static constexpr const char* DbFloatKeys = "database_float_Keys";
    static constexpr const char* DbIntKeys = "database_int_Keys";
    static constexpr const char* DbStringKeys = "database_string_Keys";
    static constexpr const char* DbBoolKeys = "database_bool_Keys";
    static constexpr const char* DbLongKeys = "database_long_Keys";
    static constexpr const char* Delimeter = "||";
    static constexpr const char* TypeDelimeter = "#T#";

    // Over the application's preference store.
    PlayerPrefsAdapter(bool onlyUseStrings, std::string prefix);
    // Over the given store, which must outlive the adapter.
    PlayerPrefsAdapter(Engine::PreferenceStore& store, bool onlyUseStrings, std::string prefix);

    // Writes. A key that the index could not hold (empty, ending in "|", containing "||" or "#T#",
    // or equal to one of the five index names) is refused with an Error line and nothing is written. The
    // indexer write of a type other than the five value types throws InvalidOperationError.
    void SetItem(const std::string& key, const ::Base::Value& value) override;
    void SetFloat(const std::string& key, float valueToSet, bool flush) override;
    void SetLong(const std::string& key, std::int64_t valueToSet, bool flush) override;
    void SetInt(const std::string& key, std::int32_t valueToSet, bool flush) override;
    void SetString(const std::string& key, const std::string& valueToSet, bool flush) override;
    void SetBool(const std::string& key, bool valueToSet, bool flush) override;
    void Remove(const std::string& key) override;
    // Empties the whole preference store, keys written there by others included, and saves it.
    void DeleteAll() override;
    std::vector<std::string> GetKeys() override;
    // Writes the indexes and saves the store.
    void PersistData() override;
    ::Base::Event<const AdapterWriteFailure&>& WriteFailed() override { return writeFailed_; }

    // Reads. In strings mode a stored text that does not read as the type throws FormatError;
    // GetLong of a key holding another kind, or an indexer default of another kind than the key's
    // type, throws InvalidCastError.
    ::Base::Value GetItem(const std::string& key, const ::Base::Value& defaultValue) override;
    bool HasKey(const std::string& key) override;
    float GetFloat(const std::string& key, float def) override;
    std::int64_t GetLong(const std::string& key, std::int64_t def) override;
    std::int32_t GetInt(const std::string& key, std::int32_t def) override;
    std::string GetString(const std::string& key, const std::string& def) override;
    bool GetBool(const std::string& key, bool def) override;

private:
    // The value types, in list order: the order of type lookup, GetKeys, Remove and index writing.
    enum class Kind : std::uint8_t { Int, Long, Float, String, Bool };
    static constexpr std::size_t kKinds = 5;
    // A type's index entries in order (the mapped value is unused).
    using EntryList = ::Base::OrderedMap<std::string, bool>;

    static const char* TypeName(Kind kind);
    static const char* IndexName(Kind kind);
    static std::optional<Kind> KindOf(const ::Base::Value& value);
    static std::string ValueTypeName(const ::Base::Value& value);

    // The text form of a value; throws InvalidOperationError for a type without one that reads back.
    std::string ConvertObjectToString(const ::Base::Value& obj) const;
    // The text form followed by "#T#", the type's full name, "#T#" and its library's full name.
    std::string SerializeObject(const ::Base::Value& obj) const;
    static std::string GetTypeAndAssemblyString(Kind kind);
    // The value a tagged text stands for; logs an Error and gives nothing when it does not rebuild.
    std::optional<::Base::Value> DeserializeObject(std::string_view objectDefinition) const;
    // The 64-bit integer of a text that is exactly what SetLong stores; nothing for any other text.
    static std::optional<std::int64_t> LongFromTaggedText(std::string_view text);

    void ReadKeys();
    void WriteKeys();
    // Rewrites one type's index in the store.
    void WriteIndex(Kind kind);
    // Puts the type's newest entry (the last of its list) into its stored index.
    void AppendToIndex(Kind kind, const std::string& entry);
    std::string JoinEntries(Kind kind) const;
    // Lists the key under the type, and under that type alone.
    void AddKey(Kind kind, const std::string& key);
    std::optional<Kind> GetTypeForKey(const std::string& key) const;
    [[nodiscard]] bool AcceptKey(const std::string& key) const;
    // Saves the store; a failure is logged and raised through WriteFailed with the key (empty for a
    // save of the whole store).
    void SaveStore(const std::string& key);
    void FlushIf(bool flush, const std::string& key);

    // The prefix followed by the text; valid until the next call.
    std::string_view StoreKey(std::string_view text);

    Logging::Logger& logger_;
    Engine::PreferenceStore& store_;
    std::array<EntryList, kKinds> keys_;
    std::unordered_map<std::string, Kind> typeLookupTable_;
    bool onlyUseStrings_;
    std::string prefix_;
    // Some entry sits in more than one list (an index read from an older store can do that).
    bool multiListed_ = false;
    // Per type: the stored index text is its list joined, so that a new entry can be appended.
    std::array<bool, kKinds> indexInSync_{};
    std::string storeKey_;
    ::Base::Event<const AdapterWriteFailure&> writeFailed_;
};

}  // namespace Corvane::Framework::Services::Persistence::Adapters
