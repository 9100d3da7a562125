#pragma once

#include <cstdint>
#include <string>

#include "base/EnumNames.h"
#include "storage/sqlite/ISqliteCommandBuilder.h"

namespace Corvane::Framework::Services::SQLite {

enum class SqliteOrderType : std::int32_t { Ascending = 0, Descending = 1 };
BASE_ENUM_NAMES(SqliteOrderType, Ascending, Descending)

// A simple SELECT over one table. The condition is SQL text written by the calling code.
struct SqliteQuery : ISqliteCommandBuilder {
    std::string tableName;
    std::string orderByFieldName;
    SqliteOrderType orderType = SqliteOrderType::Ascending;
    std::int32_t limit = 0;
    std::string condition;

    explicit SqliteQuery(std::string tblName) : tableName(std::move(tblName)) {}

    // "SELECT * FROM T WHERE id > 3 ORDER BY name DESC LIMIT 10;"
    std::string GetCommandText() const override;
};

}  // namespace Corvane::Framework::Services::SQLite
