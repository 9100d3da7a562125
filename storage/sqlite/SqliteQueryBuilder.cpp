/*
 * Collects the pieces of a SELECT as text tokens, one list per clause, and joins them when the
 * command text is asked for. Scopes deliver their finished text through the Apply methods, while
 * direct calls add to the same lists, so both kinds mix in call order within a clause. The order
 * of calls between clauses does not matter, because AppendClauses writes them in a fixed order. A
 * combined query is owned by its builder and is written after the builder's own clauses.
 */
#include "storage/sqlite/SqliteQueryBuilder.h"

#include <stdexcept>

#include "base/Text.h"

namespace Corvane::Framework::Services::SQLite {

namespace {

void AppendJoined(std::string& out, const std::vector<std::string>& items, std::string_view separator) {
    for (std::size_t i = 0; i < items.size(); ++i) {
        if (i > 0) {
            out += separator;
        }
        out += items[i];
    }
}

// Appends the tokens joined by a line feed and a tab, trimmed as LeftLogicalOprTrim does.
void AppendConditions(std::string& out, const std::vector<std::string>& tokens) {
    // The tokens are joined at the end of out and trimmed in place, which avoids a temporary
    // string. If start is 20 and trimming drops 4 leading characters, from is 24: the tail is cut
    // first, while that offset still holds, then the 4 characters at 20 are erased. Trimming is
    // needed because Where and Having put "AND " even before their first condition.
    std::size_t start = out.size();
    AppendJoined(out, tokens, "\n\t");
    std::string_view added(out.data() + start, out.size() - start);
    std::string_view kept = Helper::LeftLogicalOprTrimView(added);
    std::size_t from = start + static_cast<std::size_t>(kept.data() - added.data());
    out.resize(from + kept.size());
    out.erase(start, from - start);
}

// Conditions after the first that come without an operator of their own are joined by AND,
// so that two scopes, or a scope after array conditions, still make one valid expression.
void AddCondition(std::vector<std::string>& tokens, std::string token) {
    if (!tokens.empty() && !Helper::StartsWithLogicalOpr(token)) {
        token.insert(0, "AND ");
    }
    tokens.push_back(std::move(token));
}

}  // namespace

// Adds to the fields already chosen, so several scopes and Fields calls build up one list.
void QueryBuilderState::ApplySelectFields(SenderKind, const std::vector<std::string>& tokens) {
    fieldsTokens_.insert(fieldsTokens_.end(), tokens.begin(), tokens.end());
}

void QueryBuilderState::ApplyExpr(SenderKind, const std::string&) {}

// The token is stored as a complete join, keyword included, since AppendClauses puts nothing but a
// line feed and a blank around it.
void QueryBuilderState::ApplyJoinOrSubQueryExpr(SenderKind, std::string token) {
    joinTokens_.push_back(std::move(token));
}

void QueryBuilderState::ApplyConditionalExpr(SenderKind, std::string token) {
    AddCondition(whereTokens_, std::move(token));
}

void QueryBuilderState::ApplySelectGroupBy(SenderKind, std::string token) {
    groupByTokens_.push_back(std::move(token));
}

void QueryBuilderState::ApplySelectOrderBy(SenderKind, std::string token) {
    orderByTokens_.push_back(std::move(token));
}

void QueryBuilderState::ApplyHavingExpr(SenderKind, std::string token) {
    AddCondition(havingTokens_, std::move(token));
}

void QueryBuilderState::ApplySubSelect(SenderKind, const std::string&) {
    throw std::logic_error("The method or operation is not implemented.");
}

// For "LEFT JOIN", table Item, alias i and expression "i.id = o.item" the token is "LEFT JOIN Item
// i ON (i.id = o.item)". The parentheses keep an OR inside the expression from mixing with
// anything around it.
void QueryBuilderState::AppendJoin(std::string_view keyword, std::string_view tableName,
                                   std::string_view asAlias, std::string_view expression) {
    std::string token(keyword);
    token += ' ';
    token += Helper::ApplyTableAlias(tableName, asAlias);
    // A join without a condition is written without ON, since "ON ()" does not parse.
    if (!expression.empty()) {
        token += " ON (";
        token += expression;
        token += ')';
    }
    joinTokens_.push_back(std::move(token));
}

// The clause order is the one SQL's grammar demands. Each optional clause is skipped when its list
// is empty, as a bare keyword would not parse.
void QueryBuilderState::AppendClauses(std::string& out) const {
    out += "SELECT ";
    if (fieldsTokens_.empty()) {
        out += "* ";
    } else {
        AppendJoined(out, fieldsTokens_, ", ");
    }
    out += "\nFROM ";
    if (selectTableToken_) {
        out += *selectTableToken_;
    }
    for (const auto& join : joinTokens_) {
        out += '\n';
        out += join;
        out += ' ';
    }
    if (!whereTokens_.empty()) {
        out += "\nWHERE \n\t";
        AppendConditions(out, whereTokens_);
        out += ' ';
    }
    if (!groupByTokens_.empty()) {
        out += "\nGROUP BY \n\t";
        AppendJoined(out, groupByTokens_, ", ");
        out += "\n ";
    }
    if (!havingTokens_.empty()) {
        out += "\nHAVING \n\t";
        AppendConditions(out, havingTokens_);
        out += ' ';
    }
    if (!orderByTokens_.empty()) {
        out += "\nORDER BY \n\t";
        AppendJoined(out, orderByTokens_, ", ");
        out += ' ';
    }
    // A limit of 0 is still written and returns no rows; only a builder on which Limit was not
    // called omits the clause.
    if (limitFirst_) {
        out += "\nLIMIT ";
        // In SQLite's comma form the offset comes first, the reverse of Limit's parameters:
        // Limit(10, 20) gives "LIMIT 20, 10", which skips 20 rows and returns up to 10.
        if (limitSkip_ && *limitSkip_ >= 1) {
            Base::AppendInt(out, *limitSkip_);
            out += ", ";
        }
        Base::AppendInt(out, *limitFirst_);
    }
    // This line feed keeps the keyword of a combined query apart from the last clause.
    out += '\n';
}

SqliteQueryBuilder::SqliteQueryBuilder() = default;

// Defined here, where SqliteCombineQueryBuilder is complete, because destroying the unique_ptr
// needs the full type.
SqliteQueryBuilder::~SqliteQueryBuilder() = default;

SqliteCombineQueryBuilder<SqliteQueryBuilder>& SqliteQueryBuilder::Union() {
    return Combine("UNION");
}

SqliteCombineQueryBuilder<SqliteQueryBuilder>& SqliteQueryBuilder::UnionAll() {
    return Combine("UNION ALL");
}

SqliteCombineQueryBuilder<SqliteQueryBuilder>& SqliteQueryBuilder::Except() {
    return Combine("EXCEPT");
}

SqliteCombineQueryBuilder<SqliteQueryBuilder>& SqliteQueryBuilder::Intercept() {
    return Combine("INTERSECT");
}

// The check comes before the assignment, since replacing the held query would leave earlier
// references to it dangling. The returned reference is valid as long as this builder lives.
SqliteCombineQueryBuilder<SqliteQueryBuilder>& SqliteQueryBuilder::Combine(const char* keyword) {
    if (combineQuery_) {
        throw std::logic_error("Cannot use combined Query second time.");
    }
    combineQuery_ =
        std::make_unique<SqliteCombineQueryBuilder<SqliteQueryBuilder>>(*this, std::string(keyword));
    return *combineQuery_;
}

std::string SqliteQueryBuilder::GetCommandText() const {
    std::string out;
    out.reserve(256);
    AppendCommandText(out);
    return out;
}

// Appends to out without clearing it, so the text can be embedded in a larger one. With just table
// T selected it adds "SELECT * \nFROM T\n\n", and no semicolon.
void SqliteQueryBuilder::AppendCommandText(std::string& out) const {
    AppendClauses(out);
    if (combineQuery_) {
        out += combineQuery_->CombineKeyword();
        out += '\n';
        combineQuery_->AppendCommandText(out);
    }
    out += '\n';
}

}  // namespace Corvane::Framework::Services::SQLite
