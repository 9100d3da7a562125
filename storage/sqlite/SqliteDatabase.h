#pragma once

#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "storage/sqlite/ConnectionState.h"
#include "storage/sqlite/Driver/SqliteConnection.h"
#include "storage/sqlite/Driver/SqliteStatement.h"
#include "storage/sqlite/ISqliteCommandBuilder.h"
#include "storage/sqlite/SqliteQueryResult.h"
#include "storage/sqlite/SqliteSchema.h"

namespace Corvane::Framework::Services::SQLite {

// A database file with its tables: opened and given its missing tables on construction.
// Writes and deletes log their problems ("[SQLITE] ..." on the engine's log) and return a
// status; only the constructor and Query let driver errors (Driver::SqliteException) through.
// One object is used by one thread at a time.
class SqliteDatabase {
public:
    explicit SqliteDatabase(const SqliteSchema& schema);
    ~SqliteDatabase();
    SqliteDatabase(const SqliteDatabase&) = delete;
    SqliteDatabase& operator=(const SqliteDatabase&) = delete;

    // The open connection, or nullptr after CloseConnectionImmediately.
    Driver::SqliteConnection* Connection() const { return connection_.get(); }
    ConnectionState GetConnectionState() const;
    [[nodiscard]] bool IsConnectionOpen() const;
    // A new connection from the same connection string, replacing (and closing) any held one.
    void OpenConnection();
    // Closes an Open or Broken connection and returns true; false otherwise.
    [[nodiscard]] bool TryCloseConnection();
    void CloseConnectionImmediately();

    // Every row of the text's statements; nullopt when no connection is open.
    std::optional<SqliteQueryResult> Query(std::string_view queryText);
    std::optional<SqliteQueryResult> Query(const ISqliteCommandBuilder& builder);
    std::optional<SqliteQueryResult> QueryTable(const ISqliteCommandBuilder& builder);

    // One "INSERT OR REPLACE" with every value bound: 1, or -1 on any failure.
    [[nodiscard]] int ReplaceRowInTable(std::string_view tableName, const std::vector<SqliteField>& row);
    // All rows in one transaction, all or none: the number of rows, or -1. A single row is
    // written without a transaction and gives ReplaceRowInTable's result.
    [[nodiscard]] int ReplaceRowsInTable(std::string_view tableName,
                                         const std::vector<std::vector<SqliteField>>& rows);
    // Deletes the row whose primary key equals index.value: 0 (no such row), 1, or -1.
    [[nodiscard]] int DeleteRowInTable(std::string_view tableName, const SqliteField& index);

    // Process-wide; when on, every write and delete is checked against the schema first.
    static bool EnableSchemaValidation();
    static void EnableSchemaValidation(bool enabled);

    void CreateSchema(const SqliteSchema& schema);
    // The empty text when the row fits the table, else the first failure.
    std::string ValidateSchemaTable(std::string_view tableName, const std::vector<SqliteField>& fields) const;
    std::string ValidateSchemaPrimaryKey(std::string_view tableName, const SqliteField& index) const;

private:
    // ReplaceRowInTable after its checks of the connection and the schema.
    [[nodiscard]] int ReplaceCheckedRow(std::string_view tableName, const std::vector<SqliteField>& row);
    // The INSERT statement of the last row shape written (table and column names), kept
    // prepared while rows keep that shape.
    Driver::SqliteStatement& InsertStatement(std::string_view tableName, const std::vector<SqliteField>& row);
    void DropConnection();

    std::string connectionString_;
    std::unique_ptr<Driver::SqliteConnection> connection_;
    SqliteSchema schema_;
    std::string insertTable_;
    std::vector<std::string> insertNames_;
    // The parameter position of each column of the shape (a name given twice shares one).
    std::vector<int> insertPositions_;
    std::string insertText_;
    std::unique_ptr<Driver::SqliteStatement> insertStatement_;
};

}  // namespace Corvane::Framework::Services::SQLite
