/*
 * Turns the statistics collector's record of a key into text entries of a failure payload, without
 * reading the database. Both constructors pass the empty prefix to the base adapter, so its row
 * keys equal the keys callers give.
 */
#include "storage/sqlite/prefs/SqlitePrefsAdapterFuture.h"

#include "base/Text.h"
#include "storage/sqlite/prefs/PrefsValues.h"

namespace Corvane::Framework::Services::Persistence::Adapters {

SqlitePrefsAdapterFuture::SqlitePrefsAdapterFuture() : SqlitePrefsAdapter(std::string()) {}

SqlitePrefsAdapterFuture::SqlitePrefsAdapterFuture(const std::string& folder)
    : SqlitePrefsAdapter(std::string(), folder) {}

void SqlitePrefsAdapterFuture::FillPayloadForKey(const std::string& key,
                                                 AdapterFailedEventArgs::PayloadMap& payload) {
    const DataCollection* record = dataStatsCollector().GetDataCollection(key);
    if (!record) {
        payload.insert_or_assign("data", ::Base::Value("N/A"));
        return;
    }
    // A record whose value is none gives the text "NULL", which keeps it apart from the "N/A" of a
    // key without a record. An entry already in the payload under one of these names is replaced.
    payload.insert_or_assign(
        "data", ::Base::Value(PrefsValues::IsNone(record->value) ? std::string("NULL")
                                                                 : SQLite::SqliteValueText(record->value)));
    payload.insert_or_assign(
        "data_type",
        ::Base::Value(record->valueType ? PrefsValues::TypeNameOf(record->valueType) : std::string("NULL")));
    payload.insert_or_assign("sqlite_field_name", ::Base::Value(record->sqliteFieldName.value_or("")));
    payload.insert_or_assign("sqlite_field_type", ::Base::Value(::Base::EnumName(record->sqliteFieldType)));
    payload.insert_or_assign("data_revision", ::Base::Value(::Base::ToText(record->revision)));
}

}  // namespace Corvane::Framework::Services::Persistence::Adapters
