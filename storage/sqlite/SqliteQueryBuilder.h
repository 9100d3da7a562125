#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "base/EnumNames.h"
#include "storage/sqlite/Helper.h"
#include "storage/sqlite/ISqliteCommandBuilder.h"
#include "storage/sqlite/ScopeArena.h"
#include "storage/sqlite/SenderKind.h"

namespace Corvane::Framework::Services::SQLite {

// The direction written after an ordered field; a value without a name is written as its number.
enum class OrderType : std::int32_t { ASC = 0, DESC = 1 };
BASE_ENUM_NAMES(OrderType, ASC, DESC)

template <class T>
class SelectFields;
template <class T>
class SelectGroupBy;
template <class T>
class SelectOrderBy;
template <class T>
class ConditionalExprScope;
template <class T>
class HavingExprScope;
template <class T>
class JoinOrSubQueryExprScope;
template <class T>
class SqliteCombineQueryBuilder;
template <class T>
class SqliteSubQueryBuilder;

// The clauses of one SELECT as its scopes hand them over, and the delegate operations through
// which they do. Every scope a builder opens lives in its arena.
class QueryBuilderState : public ISqliteCommandBuilder {
public:
    QueryBuilderState(const QueryBuilderState&) = delete;
    QueryBuilderState& operator=(const QueryBuilderState&) = delete;

    void ApplySelectFields(SenderKind sender, const std::vector<std::string>& tokens);
    void ApplyExpr(SenderKind sender, const std::string& token);
    void ApplyJoinOrSubQueryExpr(SenderKind sender, std::string token);
    // A scope's text after earlier conditions gets "AND " unless it brings its own operator.
    void ApplyConditionalExpr(SenderKind sender, std::string token);
    void ApplySelectGroupBy(SenderKind sender, std::string token);
    void ApplySelectOrderBy(SenderKind sender, std::string token);
    void ApplyHavingExpr(SenderKind sender, std::string token);
    // A sub-select always goes to a condition scope; throws std::logic_error.
    [[noreturn]] void ApplySubSelect(SenderKind sender, const std::string& query);

protected:
    QueryBuilderState() = default;
    ~QueryBuilderState() override = default;

    // Everything up to and including the line feed before a combined query.
    void AppendClauses(std::string& out) const;
    void AppendJoin(std::string_view keyword, std::string_view tableName, std::string_view asAlias,
                    std::string_view expression);

    std::optional<std::string> selectTableToken_;
    std::vector<std::string> fieldsTokens_;
    std::vector<std::string> joinTokens_;
    std::vector<std::string> whereTokens_;
    std::vector<std::string> orderByTokens_;
    std::vector<std::string> groupByTokens_;
    std::vector<std::string> havingTokens_;
    std::optional<std::int32_t> limitFirst_;
    std::optional<std::int32_t> limitSkip_;
    ScopeArena arena_;
};

// The operations every builder offers, typed to the builder they are called on (Self), so that
// a sub-query's or a combined query's chain returns to itself.
template <class Self, class BuilderBase>
class SelectOperations : public BuilderBase {
public:
    // The FROM item: the table name, or the table name, a blank and the alias.
    Self& Select(std::string_view tableName, std::string_view asAlias) {
        this->selectTableToken_ = Helper::ApplyTableAlias(tableName, asAlias);
        return self();
    }
    Self& Fields(const std::vector<std::string>& fields) {
        this->fieldsTokens_.insert(this->fieldsTokens_.end(), fields.begin(), fields.end());
        return self();
    }
    SelectFields<Self>& Fields() {
        return this->arena_.template Make<SelectFields<Self>>(self(), this->arena_);
    }

    Self& LeftJoin(std::string_view tableName, std::string_view asAlias, std::string_view expression) {
        return Join("LEFT JOIN", tableName, asAlias, expression);
    }
    JoinOrSubQueryExprScope<Self>& LeftJoin(std::string_view tableName, std::string_view asAlias) {
        return JoinScope("LEFT JOIN", tableName, asAlias);
    }
    Self& RightJoin(std::string_view tableName, std::string_view asAlias, std::string_view expression) {
        return Join("RIGHT JOIN", tableName, asAlias, expression);
    }
    JoinOrSubQueryExprScope<Self>& RightJoin(std::string_view tableName, std::string_view asAlias) {
        return JoinScope("RIGHT JOIN", tableName, asAlias);
    }
    Self& InnerJoin(std::string_view tableName, std::string_view asAlias, std::string_view expression) {
        return Join("INNER JOIN", tableName, asAlias, expression);
    }
    JoinOrSubQueryExprScope<Self>& InnerJoin(std::string_view tableName, std::string_view asAlias) {
        return JoinScope("INNER JOIN", tableName, asAlias);
    }
    Self& CrossJoin(std::string_view tableName, std::string_view asAlias, std::string_view expression) {
        return Join("CROSS JOIN", tableName, asAlias, expression);
    }
    JoinOrSubQueryExprScope<Self>& CrossJoin(std::string_view tableName, std::string_view asAlias) {
        return JoinScope("CROSS JOIN", tableName, asAlias);
    }
    Self& FullOuterJoin(std::string_view tableName, std::string_view asAlias, std::string_view expression) {
        return Join("FULL OUTER JOIN", tableName, asAlias, expression);
    }
    JoinOrSubQueryExprScope<Self>& FullOuterJoin(std::string_view tableName, std::string_view asAlias) {
        return JoinScope("FULL OUTER JOIN", tableName, asAlias);
    }

    // One condition per element, each joined to the ones before by AND.
    Self& Where(const std::vector<std::string>& expressions) {
        for (const auto& e : expressions) {
            this->whereTokens_.push_back("AND " + e);
        }
        return self();
    }
    ConditionalExprScope<Self>& Where() {
        return this->arena_.template Make<ConditionalExprScope<Self>>(self(), this->arena_);
    }

    Self& OrderBy(std::string_view fieldName, OrderType orderType) {
        this->orderByTokens_.push_back(std::string(fieldName) + " " + Base::EnumName(orderType));
        return self();
    }
    Self& OrderBy(std::string_view fieldAlias, std::string_view fieldName, OrderType orderType) {
        this->orderByTokens_.push_back(Helper::ApplyFieldAlias(fieldName, fieldAlias) + " " +
                                       Base::EnumName(orderType));
        return self();
    }
    SelectOrderBy<Self>& OrderBy() { return this->arena_.template Make<SelectOrderBy<Self>>(self()); }

    Self& GroupBy(std::string_view fieldName) {
        this->groupByTokens_.emplace_back(fieldName);
        return self();
    }
    Self& GroupBy(std::string_view fieldAlias, std::string_view fieldName) {
        this->groupByTokens_.push_back(Helper::ApplyFieldAlias(fieldName, fieldAlias));
        return self();
    }
    SelectGroupBy<Self>& GroupBy() { return this->arena_.template Make<SelectGroupBy<Self>>(self()); }

    Self& Having(const std::vector<std::string>& expressions) {
        for (const auto& e : expressions) {
            this->havingTokens_.push_back("AND " + e);
        }
        return self();
    }
    HavingExprScope<Self>& Having() {
        return this->arena_.template Make<HavingExprScope<Self>>(self(), this->arena_);
    }

    // Return first rows after skipping skip rows (a skip below 1 skips nothing).
    Self& Limit(std::int32_t first, std::int32_t skip) {
        this->limitFirst_ = first;
        this->limitSkip_ = skip;
        return self();
    }

private:
    Self& self() { return static_cast<Self&>(*this); }

    Self& Join(std::string_view keyword, std::string_view tableName, std::string_view asAlias,
               std::string_view expression) {
        this->AppendJoin(keyword, tableName, asAlias, expression);
        return self();
    }
    JoinOrSubQueryExprScope<Self>& JoinScope(std::string_view keyword, std::string_view tableName,
                                             std::string_view asAlias) {
        return this->arena_.template Make<JoinOrSubQueryExprScope<Self>>(
            self(), this->arena_, std::string(keyword), std::string(tableName), std::string(asAlias));
    }
};

// Builds the text of one SQLite SELECT through a fluent chain; see GetCommandText for its layout.
// Builders only produce text: names, aliases and expression texts are SQL written by the calling
// code and go in as given; values go in only as literals. A builder is neither copied nor moved,
// since the scopes it handed out refer to it.
class SqliteQueryBuilder : public SelectOperations<SqliteQueryBuilder, QueryBuilderState> {
public:
    SqliteQueryBuilder();
    ~SqliteQueryBuilder() override;

    // At most one combined query per builder; a second call throws std::logic_error
    // "Cannot use combined Query second time.".
    SqliteCombineQueryBuilder<SqliteQueryBuilder>& Union();
    SqliteCombineQueryBuilder<SqliteQueryBuilder>& UnionAll();
    SqliteCombineQueryBuilder<SqliteQueryBuilder>& Except();
    SqliteCombineQueryBuilder<SqliteQueryBuilder>& Intercept();

    // "SELECT items\nFROM table", each join on its own line, then "\nWHERE \n\t...",
    // "\nGROUP BY \n\t...\n ", "\nHAVING \n\t...", "\nORDER BY \n\t...", "\nLIMIT n", a line feed,
    // the combined query (its keyword, a line feed and its own text) and a final line feed.
    std::string GetCommandText() const override;
    void AppendCommandText(std::string& out) const;

private:
    SqliteCombineQueryBuilder<SqliteQueryBuilder>& Combine(const char* keyword);

    std::unique_ptr<SqliteCombineQueryBuilder<SqliteQueryBuilder>> combineQuery_;
};

}  // namespace Corvane::Framework::Services::SQLite

// The scope templates and the nested builders; they complete the builder family, so one include
// brings all of it. None of them needs more of this header than its declarations above.
#include "storage/sqlite/ConditionalExprScope.h"
#include "storage/sqlite/Expr.h"
#include "storage/sqlite/JoinOrSubQueryExprScope.h"
#include "storage/sqlite/SelectFields.h"
#include "storage/sqlite/SqliteCombineQueryBuilder.h"
#include "storage/sqlite/SqliteSubQueryBuilder.h"
