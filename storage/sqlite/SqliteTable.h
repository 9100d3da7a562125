#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "storage/sqlite/SqliteField.h"

namespace Corvane::Framework::Services::SQLite {

// The definition of one table: a primary key and typed fields. The primary key is always the
// first element of fields; the others follow in the order they were added.
class SqliteTable {
public:
    std::string name;
    SqliteField primaryKey;
    std::vector<SqliteField> fields;
    std::vector<std::string> nullables;

    SqliteTable(std::string tableName, std::string primaryKeyName, SqliteFieldType primaryKeyType);

    // Names are not checked for duplicates.
    void AddField(std::string fieldName, SqliteFieldType fieldType, bool isNullable);
    // The first field of that exact name, or nullptr.
    const SqliteField* GetField(std::string_view fieldName) const;

    // "CREATE TABLE IF NOT EXISTS 'T' ('id' INTEGER PRIMARY KEY, 'a' TEXT NOT NULL);"
    // Names come from the program's own schema definitions and are written as they are.
    std::string GetCreateCommand() const;

    // The first mismatch of the row against this table, or the empty text when it fits.
    // Columns the row leaves out and nullability are not checked.
    std::string ValidateSchema(const std::vector<SqliteField>& validateFields) const;
    std::string ValidatePrimaryKey(const SqliteField& index) const;
};

}  // namespace Corvane::Framework::Services::SQLite
