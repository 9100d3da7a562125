#pragma once

#include <memory>
#include <string>
#include <vector>

#include "storage/sqlite/ConnectionState.h"
#include "storage/sqlite/SqliteDatabase.h"
#include "storage/sqlite/SqliteQuery.h"
#include "storage/sqlite/SqliteTable.h"

namespace Corvane::Framework::Services::SQLite::Example {

// One value of a demonstration row; the field type picks which of the three values is used.
struct SQLiteExampleEntry {
    std::string fieldName;
    SqliteFieldType fieldType = SqliteFieldType::Undefined;
    std::string textValue;
    int intValue = 0;
    float floatValue = 0;
};

struct SQLiteExampleRow {
    std::vector<SQLiteExampleEntry> entries;
    // Written on its own by the next insert request, which clears the mark.
    bool insert = false;
};

struct SQLiteExampleDeleteTarget {
    std::string tableName;
    SQLiteExampleEntry entry;
};

// The component's settings, as a scene would set them, with one request flag per action.
struct SQLiteExampleSettings {
    std::string databaseName;
    bool deleteOnStart = false;
    SqliteTable table{"", "", SqliteFieldType::Undefined};
    std::vector<SQLiteExampleRow> rows;
    SQLiteExampleDeleteTarget deleteTarget;
    SqliteQuery query{""};

    bool openConnection = false;
    bool closeConnection = false;
    bool addEmptyRow = false;
    bool replaceRows = false;
    bool insertRow = false;
    bool deleteRow = false;
    bool runQuery = false;
};

// A scene component that exercises the database layer: created with its settings, it opens
// the database; each frame it carries out the actions requested since the last one and logs
// what happened. Nothing in the game creates it.
class SQLiteExample {
public:
    explicit SQLiteExample(SQLiteExampleSettings settings);

    // When the component is created: logs the library version, deletes the database file when
    // asked and opens the database with the settings' table.
    void Awake();
    // Once per frame: records the connection state, then performs each requested action once,
    // in the order open, close, add an empty row, write all rows, write the marked row, delete,
    // query.
    void Update();

    SQLiteExampleSettings& Settings() { return settings_; }
    ConnectionState connectionState() const { return connectionState_; }
    SqliteDatabase* Database() const { return database_.get(); }

private:
    std::vector<SqliteField> RowFields(const SQLiteExampleRow& row) const;
    SqliteField EntryField(const SQLiteExampleEntry& entry) const;
    void RunQuery();

    SQLiteExampleSettings settings_;
    std::unique_ptr<SqliteDatabase> database_;
    ConnectionState connectionState_ = ConnectionState::Closed;
};

}  // namespace Corvane::Framework::Services::SQLite::Example
