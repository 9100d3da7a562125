#pragma once

#include <string>

#include "storage/sqlite/ConditionalExprScope.h"
#include "storage/sqlite/Helper.h"
#include "storage/sqlite/ScopeArena.h"
#include "storage/sqlite/SenderKind.h"

namespace Corvane::Framework::Services::SQLite {

// Collects the ON condition of a join with the operations of a condition scope; End() hands
// the builder "LEFT JOIN score s ON (s.user_id = u.id) ". A leading AND or OR of the first
// condition is dropped, and a join without any condition is written without ON.
template <class T>
class JoinOrSubQueryExprScope : public ConditionalExprScope<T> {
public:
    JoinOrSubQueryExprScope(T& parent, ScopeArena& arena, std::string joinOpr, std::string tableName,
                            std::string tableAlias)
        : ConditionalExprScope<T>(parent, arena),
          joinOpr_(std::move(joinOpr)),
          tableName_(std::move(tableName)),
          tableAlias_(std::move(tableAlias)) {}

    T& End() override {
        std::string condition = Helper::Join(this->tokens_, " ");
        std::string token = joinOpr_ + " " + Helper::ApplyTableAlias(tableName_, tableAlias_);
        if (this->tokens_.empty()) {
            token += " ";
        } else {
            token += " ON (";
            token += Helper::StripLeadingLogicalOpr(condition);
            token += ") ";
        }
        this->parent_.ApplyJoinOrSubQueryExpr(SenderKind::JoinOrSubQueryExprScope, std::move(token));
        return this->parent_;
    }

private:
    std::string joinOpr_;
    std::string tableName_;
    std::string tableAlias_;
};

}  // namespace Corvane::Framework::Services::SQLite
