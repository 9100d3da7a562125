// The statistics collector of the SQLite preferences adapter and its per-key records.
#include <exception>

#include "storage/sqlite/prefs/PrefsValues.h"
#include "storage/sqlite/prefs/SqlitePrefsAdapter.h"

namespace Corvane::Framework::Services::Persistence::Adapters {

using Logging::LogLevel;
using SQLite::SqliteValue;
using SQLite::SqliteValueText;

// Writes the record through the adapter's logger, not the collector's own. The level test comes
// first so that no value is turned into text when debug output is off.
void SqlitePrefsAdapter::DataCollection::Dump(const SqlitePrefsAdapter& adapter) const {
    Logging::Logger& log = adapter.logger();
    if (!log.IsLoggable(LogLevel::Debug)) {
        return;
    }
    log.Debug(
        "[DataStatsCollector] Dump: {{ "
        "\n\tKey = {0}, "
        "\n\tValue = {1}, "
        "\n\tValueType = {2}, "
        "\n\tDataType = {3}, "
        "\n\tSqliteFieldName = {4}, "
        "\n\tSqliteFieldType = {5}, "
        "\n\tFilteredValue = {6}, "
        "\n\tFilteredValueType = {7}, "
        "\n\tRevision = {8} "
        "\n}}\n",
        key, SqliteValueText(value), PrefsValues::TypeNameOf(valueType), ::Base::EnumName(dataType),
        sqliteFieldName.value_or(""), ::Base::EnumName(sqliteFieldType), SqliteValueText(filteredValue),
        PrefsValues::TypeNameOf(filteredValueType), revision);
}

// The collector keeps a reference to the adapter and asks it for field names and types, so the
// adapter must outlive it.
SqlitePrefsAdapter::DataStatsCollector::DataStatsCollector(SqlitePrefsAdapter& adapter)
    : logger_(Logging::Logger::Factory::Create("DataStatsCollector")), adapter_(adapter) {}

// Returns null for a key without a record. The pointer leads into storage_, so later SetValue and
// GetValue calls on the key change the record it shows.
const SqlitePrefsAdapter::DataCollection* SqlitePrefsAdapter::DataStatsCollector::GetDataCollection(
    const std::string& key) const {
    auto it = storage_.find(key);
    return it == storage_.end() ? nullptr : &it->second;
}

// Records what a write of this key should look like in the database: the value as given, its
// converted form and the column for its type. GetValue later compares reads with this record.
// forGetRequest only silences the log line below; the record is filled either way.
void SqlitePrefsAdapter::DataStatsCollector::SetValue(const std::string& key, const ::Base::Value& valueToSet,
                                                      DataType dataType, bool forGetRequest) {
    // A new key gets an empty record, the only case in which first is true; otherwise the existing
    // record is reused and overwritten below.
    auto [entry, first] = storage_.try_emplace(key);
    DataCollection& record = entry->second;
    if (!forGetRequest && logger_.IsLoggable(LogLevel::Debug)) {
        logger_.Debug((first ? "Setting value for Key (FIRST TIME): " : "Setting value for Key: ") + key);
    }

    const SqliteValue value = PrefsValues::ToCell(valueToSet);
    SqliteValue converted;
    try {
        converted = GetSqliteBoxedValue(value, dataType);
    } catch (const std::exception& e) {
        logger_.Error("error during _adapter.GetSqliteBoxedValue({0}, {1})", valueToSet,
                      ::Base::EnumName(dataType), e);
        // A failed conversion does not lose the record: the unconverted value takes its place, and
        // the next read is compared with it.
        converted = value;
    }

    record.key = key;
    record.value = value;
    // Objects of std::type_info live until the program ends, so the stored address stays valid.
    record.valueType = &adapter_.GetFieldType(dataType);
    record.dataType = dataType;
    record.sqliteFieldName = adapter_.GetFieldName(dataType);
    record.sqliteFieldType = adapter_.ConvertDataTypeToSqliteFieldType(dataType);
    // The kind has to be taken before the next line moves converted away.
    record.filteredValueType = PrefsValues::KindOf(converted);
    record.filteredValue = std::move(converted);
    record.revision = 1;
    record.Dump(adapter_);
}

// Checks a value that was read against the key's record, then overwrites the record with what was
// read. Differences are only logged; the caller gets nothing back. As the record follows each
// read, the next read is measured against this one and no longer against the original write.
void SqlitePrefsAdapter::DataStatsCollector::GetValue(const std::string& key, const SqliteValue& defaultValue,
                                                      DataType dataType, const SqliteValue& finalValue,
                                                      const SqliteValue& rawValue, const SqliteValue& value,
                                                      const std::type_info* currentType, DataType valueType,
                                                      const char* sqlFieldName) {
    auto entry = storage_.find(key);
    if (entry == storage_.end()) {
        // Keys not written in this process are not tracked.
        return;
    }
    DataCollection& record = entry->second;
    // When there is no final value, the default is compared in its place.
    const SqliteValue& result = PrefsValues::IsNone(finalValue) ? defaultValue : finalValue;

    // A request for Object accepts whatever type is recorded; other requests must name the
    // recorded type.
    if (dataType == DataType::Object || dataType == record.dataType) {
        if (record.filteredValueType) {
            SqliteValue flag;
            // The recorded integer of a Bool is turned back into a bool, because the comparison
            // would otherwise set an integer against a bool: 1 gives true and 0 gives false.
            if (record.dataType == DataType::Bool) {
                const auto* number = std::get_if<std::int32_t>(&record.filteredValue);
                flag = number && *number == 1;
            }
            const SqliteValue& compare = record.dataType == DataType::Bool ? flag : record.filteredValue;
            if (!PrefsValues::SameValue(compare, result)) {
                // For types other than Bool, compare refers to record.filteredValue itself, which
                // UpdateCollection overwrites, so its text must be taken before that call.
                const std::string compareText = SqliteValueText(compare);
                UpdateCollection(record, rawValue, value, currentType, valueType, sqlFieldName);
                logger_.Error(
                    "Value is not matching with the database value for Key: {0} FinalValue: {1} "
                    "FinalValueType: "
                    "{2} -> CompareValue: {3}",
                    key, SqliteValueText(result), PrefsValues::TypeNameOf(PrefsValues::KindOf(result)),
                    compareText);
                record.Dump(adapter_);
                return;
            }
        }
        UpdateCollection(record, rawValue, value, currentType, valueType, sqlFieldName);
        return;
    }

    // The requested type differs from the recorded one, so the values are not compared. The update
    // comes first, and the dump therefore shows the state after this read.
    UpdateCollection(record, rawValue, value, currentType, valueType, sqlFieldName);
    logger_.Error(
        "Value Data Type is not matching with the database value for Key: {0} Requested DataType: {1}", key,
        ::Base::EnumName(dataType));
    record.Dump(adapter_);
}

// Puts the latest read into the record. The value parameter becomes filteredValue, which the next
// GetValue compares with, while rawValue goes into the record's plain value; the key stays.
void SqlitePrefsAdapter::DataStatsCollector::UpdateCollection(DataCollection& record,
                                                              const SqliteValue& rawValue,
                                                              const SqliteValue& value,
                                                              const std::type_info* currentType,
                                                              DataType valueType, const char* sqlFieldName) {
    record.filteredValue = value;
    record.filteredValueType = currentType;
    record.value = rawValue;
    record.valueType = PrefsValues::KindOf(rawValue);
    record.dataType = valueType;
    if (sqlFieldName) {
        record.sqliteFieldName = sqlFieldName;
    } else {
        // Without this the column name of an earlier write or read would remain; once cleared,
        // Dump prints an empty name.
        record.sqliteFieldName.reset();
    }
}

}  // namespace Corvane::Framework::Services::Persistence::Adapters
