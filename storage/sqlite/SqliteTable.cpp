/*
 * Holds a table's columns, writes its CREATE statement and checks given fields against it. The
 * constructor puts the primary key first in fields, so GetField finds the key and ordinary columns
 * alike, and ValidateSchema relies on that. Both validators report through the returned text,
 * where empty means a match.
 */
#include "storage/sqlite/SqliteTable.h"

#include <algorithm>

#include "base/Format.h"

namespace Corvane::Framework::Services::SQLite {

SqliteTable::SqliteTable(std::string tableName, std::string primaryKeyName, SqliteFieldType primaryKeyType)
    : name(std::move(tableName)), primaryKey(std::move(primaryKeyName), primaryKeyType) {
    // This is a copy of primaryKey, so a later change to one of them does not reach the other.
    fields.push_back(primaryKey);
}

void SqliteTable::AddField(std::string fieldName, SqliteFieldType fieldType, bool isNullable) {
    if (isNullable) {
        // The name is copied here before it is moved into fields below; in the other order a
        // moved-from name would be recorded.
        nullables.push_back(fieldName);
    }
    fields.emplace_back(std::move(fieldName), fieldType);
}

const SqliteField* SqliteTable::GetField(std::string_view fieldName) const {
    for (const auto& f : fields) {
        if (f.name == fieldName) {
            return &f;
        }
    }
    return nullptr;
}

std::string SqliteTable::GetCreateCommand() const {
    std::string text = "CREATE TABLE IF NOT EXISTS ";
    text +=
        Base::Format("'{0}' ('{1}' {2} PRIMARY KEY", name, primaryKey.name, primaryKey.sqliteNativeType());
    for (const auto& f : fields) {
        // The key is already written with its PRIMARY KEY clause, and a second mention would
        // define the column twice. The match is by name, so another field that shares the key's
        // name is left out too.
        if (f.name == primaryKey.name) {
            continue;
        }
        bool nullable = std::find(nullables.begin(), nullables.end(), f.name) != nullables.end();
        text += Base::Format(", '{0}' {1} {2}", f.name, f.sqliteNativeType(), nullable ? "NULL" : "NOT NULL");
    }
    text += ");";
    return text;
}

std::string SqliteTable::ValidateSchema(const std::vector<SqliteField>& validateFields) const {
    for (const auto& given : validateFields) {
        const SqliteField* field = GetField(given.name);
        if (!field) {
            return Base::Format("[SQLITE] schema validation failed in table {0}: field {1} not found", name,
                                given.name);
        }
        if (given.type != field->type) {
            return Base::Format(
                "[SQLITE] type {0} for field {1} in table {2} does not match expected type {3}", given.type,
                given.name, name, field->type);
        }
    }
    return std::string();
}

std::string SqliteTable::ValidatePrimaryKey(const SqliteField& index) const {
    if (index.name != primaryKey.name) {
        return Base::Format(
            "[SQLITE] schema validation failed in table {0}: index {1} does not match primary key {2}", name,
            index.name, primaryKey.name);
    }
    if (index.type != primaryKey.type) {
        return Base::Format(
            "[SQLITE] schema validation failed in table {0}: index type {1} does not match primary key type "
            "{2}",
            name, index.type, primaryKey.type);
    }
    return std::string();
}

}  // namespace Corvane::Framework::Services::SQLite
