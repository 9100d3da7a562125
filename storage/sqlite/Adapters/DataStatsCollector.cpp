// The statistics collector of the SQLite preferences adapter and its per-key records.
#include <exception>

#include "storage/sqlite/Adapters/PrefsValues.h"
#include "storage/sqlite/Adapters/SqlitePrefsAdapter.h"

namespace Corvane::Framework::Services::Persistence::Adapters {

using Logging::LogLevel;

// Writes the whole record as one debug entry. The doubled braces in the format stand for literal
// ones, while {0} to {8} take the arguments in the order listed, so a new field needs both a
// placeholder and an argument at the same position.
void SqlitePrefsAdapter::DataCollection::Dump(const SqlitePrefsAdapter& adapter) const {
    Logging::Logger& log = adapter.logger();
    // Checked first, so that the type and enum names are not built when debug logging is off.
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
        key, value, PrefsValues::TypeNameOf(valueType), ::Base::EnumName(dataType), sqliteFieldName.value_or(""),
        ::Base::EnumName(sqliteFieldType), filteredValue, PrefsValues::TypeNameOf(filteredValueType), revision);
}

SqlitePrefsAdapter::DataStatsCollector::DataStatsCollector(SqlitePrefsAdapter& adapter)
    : logger_(Logging::Logger::Factory::Create("DataStatsCollector")), adapter_(adapter) {}

// The result points into the collector's own storage, so it shows later updates of the record and
// must not be kept beyond the entry's life.
const SqlitePrefsAdapter::DataCollection* SqlitePrefsAdapter::DataStatsCollector::GetDataCollection(
    const std::string& key) const {
    auto it = storage_.find(key);
    return it == storage_.end() ? nullptr : &it->second;
}

// Records what a write is expected to leave in the database, for GetValue to compare with later
// reads. An existing record is overwritten field by field.
void SqlitePrefsAdapter::DataStatsCollector::SetValue(const std::string& key, const ::Base::Value& valueToSet,
                                                      DataType dataType, bool forGetRequest) {
    // try_emplace returns the existing record or a blank new one, and "first" tells which.
    // forGetRequest only silences the message below; the record is filled either way.
    auto [entry, first] = storage_.try_emplace(key);
    DataCollection& record = entry->second;
    if (!forGetRequest && logger_.IsLoggable(LogLevel::Debug)) {
        logger_.Debug((first ? "Setting value for Key (FIRST TIME): " : "Setting value for Key: ") + key);
    }

    ::Base::Value converted;
    try {
        converted = GetSqliteBoxedValue(valueToSet, dataType);
    } catch (const std::exception& e) {
        logger_.Error("error during _adapter.GetSqliteBoxedValue({0}, {1})", valueToSet, ::Base::EnumName(dataType),
                      e);
        // A failed conversion does not stop the recording: the value is kept unconverted, and
        // later reads are compared with it in that form.
        converted = valueToSet;
    }

    record.key = key;
    // value keeps what the caller passed, while filteredValue below keeps the converted form that
    // reads are checked against.
    record.value = valueToSet;
    record.valueType = &adapter_.GetFieldType(dataType);
    record.dataType = dataType;
    record.sqliteFieldName = adapter_.GetFieldName(dataType);
    record.sqliteFieldType = adapter_.ConvertDataTypeToSqliteFieldType(dataType);
    // The type has to be taken before the next line moves the converted value away.
    record.filteredValueType = PrefsValues::KindOf(converted);
    record.filteredValue = std::move(converted);
    record.revision = 1;
    record.Dump(adapter_);
}

// Checks a read against the record of its key, then makes the record describe what was read.
// Mismatches are logged as errors and do not reach the caller.
void SqlitePrefsAdapter::DataStatsCollector::GetValue(const std::string& key, const ::Base::Value&,
                                                      DataType dataType, const ::Base::Value& finalValue,
                                                      const ::Base::Value& rawValue, const ::Base::Value& value,
                                                      const std::type_info* currentType, DataType valueType,
                                                      const std::optional<std::string>& sqlFieldName) {
    auto entry = storage_.find(key);
    if (entry == storage_.end()) {
        // Keys not written in this process are not tracked.
        return;
    }
    DataCollection& record = entry->second;

    // A request for Object fits a record of any type; other requests must name the recorded type,
    // or the type error at the end is logged.
    if (dataType == DataType::Object || dataType == record.dataType) {
        // No type means that the recorded value was null; the comparison is then skipped and the
        // record simply updated.
        if (record.filteredValueType) {
            ::Base::Value compare = record.filteredValue;
            // A recorded Bool is held as a 32-bit integer, while the read delivers a bool. So 1
            // becomes true, and 0, or a value that is not a 32-bit integer, becomes false before
            // the two are compared.
            if (record.dataType == DataType::Bool) {
                const auto* flag = record.filteredValue.TryGet<std::int32_t>();
                compare = ::Base::Value(flag && *flag == 1);
            }
            if (!PrefsValues::SameValue(compare, finalValue)) {
                // The record is replaced before the error is logged. The message still shows the
                // old expectation, because compare is a copy, whereas the dump shows the new
                // content.
                UpdateCollection(record, rawValue, value, currentType, valueType, sqlFieldName);
                logger_.Error(
                    "Value is not matching with the database value for Key: {0} FinalValue: {1} FinalValueType: "
                    "{2} -> CompareValue: {3}",
                    key, finalValue, PrefsValues::TypeNameOf(PrefsValues::KindOf(finalValue)), compare);
                record.Dump(adapter_);
                return;
            }
        }
        UpdateCollection(record, rawValue, value, currentType, valueType, sqlFieldName);
        return;
    }

    // The record takes on the type that was read, so later requests are checked against that type
    // and not the one written.
    UpdateCollection(record, rawValue, value, currentType, valueType, sqlFieldName);
    logger_.Error("Value Data Type is not matching with the database value for Key: {0} Requested DataType: {1}",
                  key, ::Base::EnumName(dataType));
    record.Dump(adapter_);
}

// Replaces the expectation with the result of a read: value takes the raw value and filteredValue
// the processed one, which the next GetValue compares with. The key and the revision stay as
// SetValue left them.
void SqlitePrefsAdapter::DataStatsCollector::UpdateCollection(DataCollection& record, const ::Base::Value& rawValue,
                                                              const ::Base::Value& value,
                                                              const std::type_info* currentType, DataType valueType,
                                                              const std::optional<std::string>& sqlFieldName) {
    record.filteredValue = value;
    record.filteredValueType = currentType;
    record.value = rawValue;
    record.valueType = PrefsValues::KindOf(rawValue);
    record.dataType = valueType;
    record.sqliteFieldName = sqlFieldName;
}

}  // namespace Corvane::Framework::Services::Persistence::Adapters
