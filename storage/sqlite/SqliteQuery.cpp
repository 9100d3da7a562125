/*
 * Writes a one-table SELECT from the query's fields, adding each optional clause in the order SQL
 * requires: WHERE, ORDER BY, LIMIT. Names and condition go in unquoted, as given.
 */
#include "storage/sqlite/SqliteQuery.h"

#include "base/Format.h"

namespace Corvane::Framework::Services::SQLite {

std::string SqliteQuery::GetCommandText() const {
    std::string text = Base::Format("SELECT * FROM {0}", tableName);
    if (!condition.empty()) {
        text += Base::Format(" WHERE {0}", condition);
    }
    if (!orderByFieldName.empty()) {
        const char* order = orderType == SqliteOrderType::Ascending    ? "ASC"
                            : orderType == SqliteOrderType::Descending ? "DESC"
                                                                       : "UNDEFINED";
        text += Base::Format(" ORDER BY {0} {1}", orderByFieldName, order);
    }
    // Zero or a negative limit leaves the clause out, so all matching rows are returned.
    if (limit > 0) {
        text += Base::Format(" LIMIT {0}", limit);
    }
    text += ";";
    return text;
}

}  // namespace Corvane::Framework::Services::SQLite
