#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "storage/sqlite/SqliteDatabaseInfo.h"
#include "storage/sqlite/SqliteTable.h"

namespace Corvane::Framework::Services::SQLite {

// One database: its file and its tables, in order. Copies are deep (every table is copied).
class SqliteSchema {
public:
    SqliteDatabaseInfo info;
    std::vector<SqliteTable> tables;

    SqliteSchema() = default;
    explicit SqliteSchema(const std::string& dbName);
    SqliteSchema(const std::string& dbName, SqliteTable table);
    explicit SqliteSchema(SqliteDatabaseInfo dbInfo);
    SqliteSchema(SqliteDatabaseInfo dbInfo, SqliteTable table);

    void AddTable(SqliteTable table);
    // The first table of that exact name, or nullptr.
    const SqliteTable* GetTable(std::string_view tableName) const;
    // The CREATE text of every table, in table order.
    std::vector<std::string> GetCreateCommands() const;
};

}  // namespace Corvane::Framework::Services::SQLite
