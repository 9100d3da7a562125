#pragma once

#include <string>
#include <string_view>
#include <utility>
#include <vector>

// The saved game's root record, stored as one JSON object under the persisted key "savegame":
// the application's version at saving time, the creation date of the save, the date of this save
// and the data entries ("player", "savedLevels").
//
// The entries are kept as their JSON text, as they stand in the stored blob, so that the entities
// are read straight from the text (EntityExtensions' FromText forms).
class SaveData {
public:
    // Entry name to the entry's JSON text, in the order the entries were added.
    using Data = std::vector<std::pair<std::string, std::string>>;

    // The member names of the record.
    static constexpr const char* VersionKey = "version";
    static constexpr const char* CreateDateKey = "createDate";
    static constexpr const char* SaveDateKey = "saveDate";
    static constexpr const char* DataKey = "data";

    SaveData() = default;
    SaveData(std::string version, std::string saveDate, std::string createDate)
        : version(std::move(version)), createDate(std::move(createDate)), saveDate(std::move(saveDate)) {}

    // Adds an entry; throws std::invalid_argument when the key is already there.
    void AddData(const std::string& key, std::string json);
    // The entry's JSON text, or nullptr.
    const std::string* GetData(std::string_view key) const;

    // The record as compact JSON: version, createDate, saveDate, data, in that order; each entry's
    // text goes in as it is (it must be one JSON value).
    std::string ToJson() const;
    // Reads a record written by ToJson (or any JSON object of that shape): members that are not
    // the record's are skipped, a missing or null text member reads as empty text. Throws
    // EntityJson::JsonSyntaxError for text that is not one JSON value and std::invalid_argument
    // for a value that is not such a record (the root or "data" not an object, a text member
    // neither a string nor null, an entry repeated).
    static SaveData FromJson(std::string_view text);

    std::string version;
    std::string createDate;
    std::string saveDate;
    Data data;
};
