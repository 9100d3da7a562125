#pragma once

#include <string_view>
#include <utility>
#include <vector>

#include "storage/sqlite/SqliteField.h"

namespace Corvane::Framework::Services::SQLite {

// One result row: each column's descriptor (name and field type, no value) with its value,
// in the order of the result's columns.
class SqliteQueryResultRow {
public:
    std::vector<std::pair<SqliteField, SqliteValue>> fields;

    // The value of the first column of that name, or nullptr when the row has no such column.
    const SqliteValue* GetValue(std::string_view columnName) const {
        for (const auto& [descriptor, value] : fields) {
            if (descriptor.name == columnName) {
                return &value;
            }
        }
        return nullptr;
    }
};

// The rows of a query, in the order the statement returned them.
class SqliteQueryResult {
public:
    std::vector<SqliteQueryResultRow> rows;
};

}  // namespace Corvane::Framework::Services::SQLite
