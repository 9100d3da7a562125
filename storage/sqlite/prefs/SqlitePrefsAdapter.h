#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <typeinfo>
#include <unordered_map>
#include <vector>

#include "base/EnumNames.h"
#include "base/Value.h"
#include "framework/core/Logging/Logger.h"
#include "framework/persistence/Adapters/IDataStoreAdapter.h"
#include "framework/persistence/IDataStoreAdapterMigration.h"
#include "storage/sqlite/SqliteField.h"
#include "storage/sqlite/SqliteFieldType.h"
#include "storage/sqlite/SqliteValue.h"

namespace Corvane::Framework::Services::SQLite {
class SqliteDatabase;
namespace Driver {
class SqliteConnection;
class SqliteStatement;
}  // namespace Driver
}  // namespace Corvane::Framework::Services::SQLite

namespace Corvane::Framework::Services::Persistence::Adapters {

// A storage back end of the persistence service over an SQLite table: every key is one row of
// "KeyValuePair" in "_PlayerPrefs.db", holding the value's data type, the value in the column of
// that type, the time of the last write (Unix seconds) and a revision.
//
// Every write is one committed statement of its own (write-ahead log, synchronous=NORMAL): a write
// that has returned survives a crash of the process. A write of what the row already holds (the same
// type and value) changes nothing and is not written again, so its time of last write stays. Keys
// and values are always bound as statement parameters. With a non-empty prefix the adapter sees only
// the rows of that prefix in GetKeys and DeleteAll; with the empty prefix it sees every row. Several
// processes may use one file at once: each waits for the others' locks.
//
// A file that is not a database, or fails the quick integrity check when it is opened, is kept
// beside it as "<file>.unreadable" (or "<file>.unreadable.<n>"), reported once at Error, and a fresh
// database is started in its place.
//
// No database or conversion problem reaches the caller: reads fall back to their default, writes and
// deletes are logged at Error and dropped, and WriteFailed is raised for every write, removal or
// deletion that did not reach the file; the statistics collector records only writes that did. When
// the database could not be opened, every call logs an Error and does nothing. A key holding a NUL
// character and a float that is not a number (SQLite would store NULL) are refused with an Error.
// Exceptions: the indexer write of a value of another kind than the five value types throws
// InvalidCastError.
//
// Every read and write is reported to a per-key statistics collector (DataStatsCollector), which logs
// an Error when a read disagrees with what was last written or read. One thread at a time.
class SqlitePrefsAdapter : public IDataStoreAdapter, public IDataStoreAdapterMigration {
public:
    static constexpr const char* DbName = "_PlayerPrefs";
    static constexpr const char* TableName = "KeyValuePair";
    static constexpr const char* MigrationCompletedKey = "_migration_completed";
    static constexpr std::int32_t Revision = 1;

    // Stored in the column "type". Object is only ever requested, never stored.
    enum class DataType : std::int32_t { Int = 0, Float = 1, String = 2, Bool = 3, Long = 4, Object = 5 };

    // What the collector knows of one key: the last value written, or what the last read found.
    // Values are those a column holds: none (std::monostate), integers, floats, booleans or texts.
    class DataCollection {
    public:
        std::string key;  // as the caller gave it, without the prefix
        SQLite::SqliteValue value;
        const std::type_info* valueType = nullptr;
        DataType dataType = DataType::Int;
        std::optional<std::string> sqliteFieldName;
        SQLite::SqliteFieldType sqliteFieldType = SQLite::SqliteFieldType::Undefined;
        SQLite::SqliteValue filteredValue;
        const std::type_info* filteredValueType = nullptr;
        std::int32_t revision = 0;

        // Writes the record through the adapter's logger at Debug level.
        void Dump(const SqlitePrefsAdapter& adapter) const;
    };

    // Per-key records of the keys written in this process. It only logs; it never changes what the
    // adapter returns. Records live in memory until the process ends.
    class DataStatsCollector {
    public:
        explicit DataStatsCollector(SqlitePrefsAdapter& adapter);

        void SetValue(const std::string& key, const ::Base::Value& valueToSet, DataType dataType,
                      bool forGetRequest);
        // A read: the requested data type, the result given to the caller (the default when the
        // read gave it), the raw column value, the converted value, the conversion source type (none
        // unless the read converted), the stored data type (Int when nothing was found) and the value
        // column (none when nothing was found).
        void GetValue(const std::string& key, const SQLite::SqliteValue& defaultValue, DataType dataType,
                      const SQLite::SqliteValue& finalValue, const SQLite::SqliteValue& rawValue,
                      const SQLite::SqliteValue& value, const std::type_info* currentType, DataType valueType,
                      const char* sqlFieldName);
        // The key's record, or nullptr when the key was never written in this process.
        const DataCollection* GetDataCollection(const std::string& key) const;

    private:
        void UpdateCollection(DataCollection& record, const SQLite::SqliteValue& rawValue,
                              const SQLite::SqliteValue& value, const std::type_info* currentType,
                              DataType valueType, const char* sqlFieldName);

        std::unordered_map<std::string, DataCollection> storage_;
        Logging::Logger& logger_;
        SqlitePrefsAdapter& adapter_;
    };

    // The database in the application's persistent data folder.
    explicit SqlitePrefsAdapter(std::string prefix);
    // The database in the given folder, which is created when missing.
    SqlitePrefsAdapter(std::string prefix, const std::string& folder);
    ~SqlitePrefsAdapter() override;
    SqlitePrefsAdapter(const SqlitePrefsAdapter&) = delete;
    SqlitePrefsAdapter& operator=(const SqlitePrefsAdapter&) = delete;

    // By the value's kind: 32-bit integer, float, boolean, 64-bit integer, text; null is written as a
    // text key without text. Never flushes.
    void SetItem(const std::string& key, const ::Base::Value& value) override;
    // The flush flag is ignored: every write is stored when it returns.
    void SetFloat(const std::string& key, float valueToSet, bool flush) override;
    void SetLong(const std::string& key, std::int64_t valueToSet, bool flush) override;
    void SetInt(const std::string& key, std::int32_t valueToSet, bool flush) override;
    void SetString(const std::string& key, const std::string& valueToSet, bool flush) override;
    void SetBool(const std::string& key, bool valueToSet, bool flush) override;
    void Remove(const std::string& key) override;
    void DeleteAll() override;
    // The stored keys, without the prefix.
    std::vector<std::string> GetKeys() override;
    void PersistData() override;
    ::Base::Event<const AdapterWriteFailure&>& WriteFailed() override { return writeFailed_; }

    // The stored value as its own kind (a boolean key as a boolean), or defaultValue.
    ::Base::Value GetItem(const std::string& key, const ::Base::Value& defaultValue) override;
    bool HasKey(const std::string& key) override;
    // A read of a key stored as text parses it (invariant numbers, "True"/"False" in any case); any
    // other pair of stored and requested types logs an Error and gives the default.
    float GetFloat(const std::string& key, float def) override;
    std::int64_t GetLong(const std::string& key, std::int64_t def) override;
    std::int32_t GetInt(const std::string& key, std::int32_t def) override;
    std::string GetString(const std::string& key, const std::string& def) override;
    bool GetBool(const std::string& key, bool def) override;

    // Copies every key of the source through the indexers, then marks the source with the boolean
    // "_migration_completed"; a marked source is skipped unless force is set.
    void MigrateFrom(IDataStoreAdapter& dataStoreAdapter, bool force) override;

    DataStatsCollector& dataStatsCollector() { return *dataStatsCollector_; }

    // Throws std::out_of_range for a data type outside Int..Object and std::invalid_argument when
    // the value type is not the one the data type requires (Base::Value for Object).
    static void CheckForCorrectDataType(DataType dataType, const std::type_info& valueType);

protected:
    Logging::Logger& logger() const { return logger_; }

private:
    struct StoredRow;

    void Open(const std::string& folder);
    [[nodiscard]] bool IsSafeToUseAPI() const;
    [[nodiscard]] bool AcceptKey(const std::string& key) const;
    // Logs the line at Error and raises WriteFailed with it.
    void WriteFailure(const std::string& key, const std::string& line);
    // The statement kept in the slot, prepared on first use.
    SQLite::Driver::SqliteStatement& Statement(std::unique_ptr<SQLite::Driver::SqliteStatement>& slot,
                                               const char* text);
    // Whether the key's stored row already holds the row about to be written (its time aside).
    [[nodiscard]] bool AlreadyStored(const std::vector<SQLite::SqliteField>& row);
    std::string GetKey(const std::string& key) const { return prefix_ + key; }

    void SetValue(const std::string& key, const ::Base::Value& value, DataType dataType,
                  const std::type_info& valueType);
    // The generic read: the result, or none when the caller gets its default. D is the default's type.
    template <class D>
    SQLite::SqliteValue GetValue(const std::string& key, const D& defaultValue, DataType dataType,
                                 const std::type_info& valueType);
    template <class T>
    T GetTyped(const std::string& key, const T& def, DataType dataType);
    // The stored value converted to the requested type; logs and gives none when it cannot.
    SQLite::SqliteValue ConvertStored(const std::string& key, const SQLite::SqliteValue& stored,
                                      const std::type_info& sourceType, DataType requested) const;

    // The row of the key, or nothing.
    std::optional<StoredRow> QueryRow(const std::string& rowKey);
    // The value of the named value column, taken out of the row; none when the row has no such column.
    static SQLite::SqliteValue GetSqliteFieldValue(StoredRow& row, const char* fieldName);
    // The raw value as its data type gives it (a boolean as the integer 1 or 0); throws when the value
    // does not convert. Values are null (std::monostate), integers, floats, booleans or texts.
    static SQLite::SqliteValue GetSqliteBoxedValue(const SQLite::SqliteValue& value, DataType dataType);

    const char* GetFieldName(DataType dataType) const;
    const std::type_info& GetFieldType(DataType dataType) const;
    SQLite::SqliteFieldType ConvertDataTypeToSqliteFieldType(DataType dataType) const;

    std::string prefix_;
    // The database file's path.
    std::string path_;
    std::unique_ptr<SQLite::SqliteDatabase> sqliteDatabase_;
    // Statements kept prepared on the database's connection (and so declared after it, to go
    // before it): the read of a value, the hot path of every read and write, and the key look-ups.
    std::unique_ptr<SQLite::Driver::SqliteStatement> selectValue_;
    std::unique_ptr<SQLite::Driver::SqliteStatement> selectKey_;
    std::unique_ptr<SQLite::Driver::SqliteStatement> selectKeys_;
    std::unique_ptr<SQLite::Driver::SqliteStatement> deletePrefixed_;
    std::unique_ptr<DataStatsCollector> dataStatsCollector_;
    Logging::Logger& logger_;
    // The row of the last write, kept for its column names and types.
    std::vector<SQLite::SqliteField> row_;
    ::Base::Event<const AdapterWriteFailure&> writeFailed_;
};

BASE_ENUM_NAMES(SqlitePrefsAdapter::DataType, Int, Float, String, Bool, Long, Object)

}  // namespace Corvane::Framework::Services::Persistence::Adapters
