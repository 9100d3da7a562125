#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "framework/persistence/Adapters/IDataStoreAdapterFuture.h"
#include "storage/sqlite/prefs/SqlitePrefsAdapter.h"

namespace Corvane::Framework::Services::Persistence::Adapters {

// The SQLite preferences adapter, with the empty prefix, run as a secondary back end: the
// persistence service compares its reads with its own cache and, on a difference, reports the key
// with what the statistics collector knows of it.
//
// The class holds the back-end interface twice (through SqlitePrefsAdapter and through
// IDataStoreAdapterFuture); hand it to the persistence service as a
// std::shared_ptr<IDataStoreAdapterFuture>, which converts to the service's adapter pointer.
class SqlitePrefsAdapterFuture : public SqlitePrefsAdapter, public IDataStoreAdapterFuture {
public:
    // The database in the application's persistent data folder.
    SqlitePrefsAdapterFuture();
    // The database in the given folder.
    explicit SqlitePrefsAdapterFuture(const std::string& folder);

    std::string Name() const override { return "Sqlite"; }
    // Adds "data", "data_type", "sqlite_field_name", "sqlite_field_type" and "data_revision" from
    // the key's record, or only "data" = "N/A" when the key has no record.
    void FillPayloadForKey(const std::string& key, AdapterFailedEventArgs::PayloadMap& payload) override;

    // Both interface paths lead to the adapter's own operations.
    void SetItem(const std::string& key, const ::Base::Value& value) override {
        SqlitePrefsAdapter::SetItem(key, value);
    }
    void SetFloat(const std::string& key, float valueToSet, bool flush) override {
        SqlitePrefsAdapter::SetFloat(key, valueToSet, flush);
    }
    void SetLong(const std::string& key, std::int64_t valueToSet, bool flush) override {
        SqlitePrefsAdapter::SetLong(key, valueToSet, flush);
    }
    void SetInt(const std::string& key, std::int32_t valueToSet, bool flush) override {
        SqlitePrefsAdapter::SetInt(key, valueToSet, flush);
    }
    void SetString(const std::string& key, const std::string& valueToSet, bool flush) override {
        SqlitePrefsAdapter::SetString(key, valueToSet, flush);
    }
    void SetBool(const std::string& key, bool valueToSet, bool flush) override {
        SqlitePrefsAdapter::SetBool(key, valueToSet, flush);
    }
    void Remove(const std::string& key) override { SqlitePrefsAdapter::Remove(key); }
    void DeleteAll() override { SqlitePrefsAdapter::DeleteAll(); }
    std::vector<std::string> GetKeys() override { return SqlitePrefsAdapter::GetKeys(); }
    void PersistData() override { SqlitePrefsAdapter::PersistData(); }
    ::Base::Event<const AdapterWriteFailure&>& WriteFailed() override {
        return SqlitePrefsAdapter::WriteFailed();
    }
    ::Base::Value GetItem(const std::string& key, const ::Base::Value& defaultValue) override {
        return SqlitePrefsAdapter::GetItem(key, defaultValue);
    }
    bool HasKey(const std::string& key) override { return SqlitePrefsAdapter::HasKey(key); }
    float GetFloat(const std::string& key, float def) override {
        return SqlitePrefsAdapter::GetFloat(key, def);
    }
    std::int64_t GetLong(const std::string& key, std::int64_t def) override {
        return SqlitePrefsAdapter::GetLong(key, def);
    }
    std::int32_t GetInt(const std::string& key, std::int32_t def) override {
        return SqlitePrefsAdapter::GetInt(key, def);
    }
    std::string GetString(const std::string& key, const std::string& def) override {
        return SqlitePrefsAdapter::GetString(key, def);
    }
    bool GetBool(const std::string& key, bool def) override { return SqlitePrefsAdapter::GetBool(key, def); }
};

}  // namespace Corvane::Framework::Services::Persistence::Adapters
