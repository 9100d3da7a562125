/*
 * Keeps a database's tables as a plain list and turns them into SQL text, one statement per table.
 * The text comes from each table's own GetCreateCommand; nothing here runs it or checks for
 * duplicate table names.
 */
#include "storage/sqlite/SqliteSchema.h"

namespace Corvane::Framework::Services::SQLite {

SqliteSchema::SqliteSchema(const std::string& dbName) : info(SqliteDatabaseInfo::FromName(dbName)) {}

SqliteSchema::SqliteSchema(const std::string& dbName, SqliteTable table)
    : info(SqliteDatabaseInfo::FromName(dbName)) {
    tables.push_back(std::move(table));
}

SqliteSchema::SqliteSchema(SqliteDatabaseInfo dbInfo) : info(std::move(dbInfo)) {}

SqliteSchema::SqliteSchema(SqliteDatabaseInfo dbInfo, SqliteTable table) : info(std::move(dbInfo)) {
    tables.push_back(std::move(table));
}

void SqliteSchema::AddTable(SqliteTable table) {
    tables.push_back(std::move(table));
}

const SqliteTable* SqliteSchema::GetTable(std::string_view tableName) const {
    // The returned pointer leads into the tables vector, so adding a table afterwards can
    // reallocate it and leave the pointer dangling.
    for (const auto& t : tables) {
        if (t.name == tableName) {
            return &t;
        }
    }
    return nullptr;
}

std::vector<std::string> SqliteSchema::GetCreateCommands() const {
    std::vector<std::string> commands;
    commands.reserve(tables.size());
    for (const auto& t : tables) {
        commands.push_back(t.GetCreateCommand());
    }
    return commands;
}

}  // namespace Corvane::Framework::Services::SQLite
