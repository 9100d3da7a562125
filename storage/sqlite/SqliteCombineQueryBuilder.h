#pragma once

#include <string>

#include "storage/sqlite/SqliteQueryBuilder.h"

namespace Corvane::Framework::Services::SQLite {

// The second SELECT of a compound query (UNION, UNION ALL, EXCEPT, INTERSECT), owned by the
// builder that started it, which writes it after its own text. End() returns to that builder.
template <class T>
class SqliteCombineQueryBuilder : public SelectOperations<SqliteCombineQueryBuilder<T>, SqliteQueryBuilder> {
public:
    SqliteCombineQueryBuilder(T& parent, std::string combineKeyword)
        : parent_(parent), combineKeyword_(std::move(combineKeyword)) {}

    const std::string& CombineKeyword() const { return combineKeyword_; }
    void CombineKeyword(std::string keyword) { combineKeyword_ = std::move(keyword); }

    T& End() { return parent_; }

private:
    T& parent_;
    std::string combineKeyword_;
};

}  // namespace Corvane::Framework::Services::SQLite
