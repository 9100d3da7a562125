#pragma once

#include <string>

#include "storage/sqlite/Helper.h"
#include "storage/sqlite/SqliteQueryBuilder.h"

namespace Corvane::Framework::Services::SQLite {

// A parenthesised SELECT of an IN or EXISTS condition. It is a complete builder; End() hands
// "field IN (text) " (or "EXISTS (text) ") to the condition scope it belongs to.
template <class T>
class SqliteSubQueryBuilder : public SelectOperations<SqliteSubQueryBuilder<T>, SqliteQueryBuilder> {
public:
    SqliteSubQueryBuilder(T& parent, std::string keyword, std::string fieldName, std::string fieldAlias)
        : parent_(parent),
          fieldName_(std::move(fieldName)),
          fieldAlias_(std::move(fieldAlias)),
          keyword_(std::move(keyword)) {}

    const std::string& Keyword() const { return keyword_; }
    void Keyword(std::string keyword) { keyword_ = std::move(keyword); }

    T& End() {
        std::string query;
        if (!fieldName_.empty()) {
            query = Helper::ApplyFieldAlias(fieldName_, fieldAlias_) + " ";
        }
        query += keyword_;
        query += " (";
        this->AppendCommandText(query);
        query += ") ";
        parent_.ApplySubSelect(SenderKind::SubQuery, query);
        return parent_;
    }

private:
    T& parent_;
    std::string fieldName_;
    std::string fieldAlias_;
    std::string keyword_;
};

}  // namespace Corvane::Framework::Services::SQLite
