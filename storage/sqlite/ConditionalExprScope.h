/*
 * Builds the text of WHERE and HAVING clauses through chained calls, in which a scope creates
 * expressions, groups and nested scopes in a shared arena. A child keeps a reference to its parent
 * and passes its finished text up through an Apply method, where the SenderKind decides whether
 * AND or parentheses are added. Text is gathered as tokens and moves up one level on End(), so a
 * scope that is never ended contributes nothing. The HAVING classes reuse this machinery and
 * redirect the hand-over by overriding one protected method. A separate scope for a single plain
 * expression keeps one text and its own arena.
 */
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "storage/sqlite/Expr.h"
#include "storage/sqlite/Helper.h"
#include "storage/sqlite/ScopeArena.h"
#include "storage/sqlite/SenderKind.h"

namespace Corvane::Framework::Services::SQLite {

// The scopes name these group types in their return types before the definitions appear further
// down, so they must be declared first.
template <class T>
class ConditionalExprInnerScope;
template <class T>
class HavingExprInnerScope;

// Collects the conditions of a WHERE clause (or of a nested group in parentheses) and hands
// them to its parent as one text on End(). Expressions after the first are joined by AND.
template <class T>
class ConditionalExprScope {
public:
    ConditionalExprScope(T& parent, ScopeArena& arena) : parent_(parent), arena_(arena) {}
    virtual ~ConditionalExprScope() = default;
    // Children hold a reference to the scope that made them, so a copy would not receive their
    // text; it would still go to the original.
    ConditionalExprScope(const ConditionalExprScope&) = delete;
    ConditionalExprScope& operator=(const ConditionalExprScope&) = delete;

    // "AND a AND b"; an empty list adds nothing.
    ConditionalExprScope& And(const std::vector<std::string>& expressions) {
        // Writes the operator even when the list comes first in the scope: with a = 1 and b = 2
        // the token is "AND a = 1 AND b = 2".
        AddJoined("AND", expressions);
        return *this;
    }
    // A group whose expressions are joined by AND, added without parentheses.
    ConditionalExprInnerScope<ConditionalExprScope>& And() {
        return arena_.template Make<ConditionalExprInnerScope<ConditionalExprScope>>(*this, arena_,
                                                                                     std::string("AND"));
    }
    // "OR a OR b"; an empty list adds nothing.
    ConditionalExprScope& Or(const std::vector<std::string>& expressions) {
        AddJoined("OR", expressions);
        return *this;
    }
    ConditionalExprInnerScope<ConditionalExprScope>& Or() {
        return arena_.template Make<ConditionalExprInnerScope<ConditionalExprScope>>(*this, arena_,
                                                                                     std::string("OR"));
    }
    ConditionalExpr<ConditionalExprScope>& Expr(std::string_view fieldName) { return Expr({}, fieldName); }
    ConditionalExpr<ConditionalExprScope>& Expr(std::string_view fieldAlias, std::string_view fieldName) {
        // The views are copied into strings because the created object stays in use after this
        // call, when the caller's text may be gone. The name is passed before the alias, the
        // reverse of this method's own parameters.
        return arena_.template Make<ConditionalExpr<ConditionalExprScope>>(
            *this, arena_, std::string(fieldName), std::string(fieldAlias));
    }
    // A nested scope whose text comes back in parentheses.
    ConditionalExprScope<ConditionalExprScope>& Batch() {
        // The parent's type is part of the child's type, so a further level of nesting is a new
        // type and End() returns exactly the scope that Batch() was called on.
        return arena_.template Make<ConditionalExprScope<ConditionalExprScope>>(*this, arena_);
    }
    // "AND EXISTS (query) ".
    SqliteSubQueryBuilder<ConditionalExprScope>& Exists() {
        return arena_.template Make<SqliteSubQueryBuilder<ConditionalExprScope>>(
            *this, std::string("EXISTS"), std::string(), std::string());
    }
    // Hands the conditions, joined by blanks, to the parent; a scope without any adds nothing.
    virtual T& End() {
        if (!tokens_.empty()) {
            ApplyToken(Helper::Join(tokens_, " "));
        }
        return parent_;
    }

    // Takes finished text from children and settles the operator by sender. After a = 1, a single
    // condition b = 2 is stored as "AND b = 2", and a nested scope with "b = 2 OR c = 3" as "AND
    // (b = 2 OR c = 3)". Text from a group is stored unchanged, as it already begins with its own
    // operator.
    virtual void ApplyConditionalExpr(SenderKind sender, std::string token) {
        if (sender == SenderKind::ConditionalExpr) {
            if (!tokens_.empty()) {
                token.insert(0, "AND ");
            }
        } else if (sender == SenderKind::ConditionalExprScope) {
            // The nested text may begin with the operator of its first token, which would be
            // invalid right after the opening parenthesis, so it passes through the trim first.
            token = "AND (" + Helper::LeftLogicalOprTrim(token) + ")";
        }
        tokens_.push_back(std::move(token));
    }
    // Plain expressions are dropped here; this scope takes its text from conditions, lists, groups
    // and sub-selects.
    void ApplyExpr(SenderKind, const std::string&) {}
    void ApplySubSelect(SenderKind, const std::string& query) { tokens_.push_back("AND " + query); }

protected:
    virtual void ApplyToken(std::string token) {
        parent_.ApplyConditionalExpr(SenderKind::ConditionalExprScope, std::move(token));
    }
    void AddJoined(std::string_view opr, const std::vector<std::string>& expressions) {
        if (expressions.empty()) {
            return;
        }
        std::string separator = " " + std::string(opr) + " ";
        tokens_.push_back(std::string(opr) + " " + Helper::Join(expressions, separator));
    }

    T& parent_;
    ScopeArena& arena_;
    // A token after the first carries its own operator, which is why End() can join them with mere
    // blanks. The first may carry one as well, when it comes from a list, a group or a sub-select.
    std::vector<std::string> tokens_;
};

// A group of expressions joined by its operator and written with the operator in front, without
// parentheses: an Or() group of a = 1 and b = 2 gives "OR a = 1 OR b = 2".
template <class T>
class ConditionalExprInnerScope {
public:
    // The operator is fixed for the group's lifetime. And() and Or() of the enclosing scope supply
    // it; an empty one would make End() join the tokens with blanks and put nothing in front.
    ConditionalExprInnerScope(T& parent, ScopeArena& arena, std::string groupOpr)
        : parent_(parent), arena_(arena), groupOpr_(std::move(groupOpr)) {}
    virtual ~ConditionalExprInnerScope() = default;
    ConditionalExprInnerScope(const ConditionalExprInnerScope&) = delete;
    ConditionalExprInnerScope& operator=(const ConditionalExprInnerScope&) = delete;

    ConditionalExpr<ConditionalExprInnerScope>& Expr(std::string_view fieldName) {
        return Expr({}, fieldName);
    }
    ConditionalExpr<ConditionalExprInnerScope>& Expr(std::string_view fieldAlias,
                                                     std::string_view fieldName) {
        return arena_.template Make<ConditionalExpr<ConditionalExprInnerScope>>(
            *this, arena_, std::string(fieldName), std::string(fieldAlias));
    }
    // An empty group adds nothing.
    T& End() {
        if (!tokens_.empty()) {
            std::string separator = groupOpr_.empty() ? std::string(" ") : " " + groupOpr_ + " ";
            std::string text = groupOpr_.empty() ? std::string() : groupOpr_ + " ";
            text += Helper::Join(tokens_, separator);
            Apply(std::move(text));
        }
        return parent_;
    }

    // Stores the condition without an operator, whoever sent it, because End() puts the group's
    // operator between the tokens. Adding AND here, as the enclosing scope does, would double it.
    virtual void ApplyConditionalExpr(SenderKind, std::string token) { tokens_.push_back(std::move(token)); }
    virtual void ApplyExpr(SenderKind, const std::string&) {}
    void ApplySubSelect(SenderKind, const std::string& query) { tokens_.push_back(query); }

protected:
    // The hand-over step of End(), kept apart so that the HAVING group can send its text to
    // another method of the parent.
    virtual void Apply(std::string text) {
        parent_.ApplyConditionalExpr(SenderKind::ConditionalExprInnerScope, std::move(text));
    }

    T& parent_;
    ScopeArena& arena_;
    std::string groupOpr_;
    std::vector<std::string> tokens_;
};

// The HAVING clause: conditions as in a WHERE scope, with aggregate comparisons
// (Count of id and GreaterThan(1) give "COUNT(id) > 1").
template <class T>
class HavingExprScope : public ConditionalExprScope<T> {
public:
    // Redeclares And(), Or(), Batch() and Expr() to return HAVING types; the inherited versions
    // would lead the chain back to plain conditions, without Count() and the other aggregates.
    HavingExprScope(T& parent, ScopeArena& arena) : ConditionalExprScope<T>(parent, arena) {}

    HavingExprScope& And(const std::vector<std::string>& expressions) {
        // Members of the base need "this->" because the base class depends on T and a plain name
        // would not be looked up in it.
        this->AddJoined("AND", expressions);
        return *this;
    }
    HavingExprInnerScope<HavingExprScope>& And() {
        return this->arena_.template Make<HavingExprInnerScope<HavingExprScope>>(*this, this->arena_,
                                                                                 std::string("AND"));
    }
    HavingExprScope& Or(const std::vector<std::string>& expressions) {
        this->AddJoined("OR", expressions);
        return *this;
    }
    HavingExprInnerScope<HavingExprScope>& Or() {
        return this->arena_.template Make<HavingExprInnerScope<HavingExprScope>>(*this, this->arena_,
                                                                                 std::string("OR"));
    }
    HavingExprScope<HavingExprScope>& Batch() {
        return this->arena_.template Make<HavingExprScope<HavingExprScope>>(*this, this->arena_);
    }
    HavingExpr<HavingExprScope>& Expr(std::string_view fieldAlias, std::string_view fieldName) {
        return Aggregate("", fieldAlias, fieldName);
    }
    HavingExpr<HavingExprScope>& Expr(std::string_view fieldName) { return Aggregate("", {}, fieldName); }

    HavingExpr<HavingExprScope>& Count(std::string_view fieldName) {
        return Aggregate("COUNT", {}, fieldName);
    }
    HavingExpr<HavingExprScope>& Count(std::string_view fieldAlias, std::string_view fieldName) {
        return Aggregate("COUNT", fieldAlias, fieldName);
    }
    HavingExpr<HavingExprScope>& Sum(std::string_view fieldName) { return Aggregate("SUM", {}, fieldName); }
    HavingExpr<HavingExprScope>& Sum(std::string_view fieldAlias, std::string_view fieldName) {
        return Aggregate("SUM", fieldAlias, fieldName);
    }
    HavingExpr<HavingExprScope>& Avg(std::string_view fieldName) { return Aggregate("AVG", {}, fieldName); }
    HavingExpr<HavingExprScope>& Avg(std::string_view fieldAlias, std::string_view fieldName) {
        return Aggregate("AVG", fieldAlias, fieldName);
    }
    HavingExpr<HavingExprScope>& Max(std::string_view fieldName) { return Aggregate("MAX", {}, fieldName); }
    HavingExpr<HavingExprScope>& Max(std::string_view fieldAlias, std::string_view fieldName) {
        return Aggregate("MAX", fieldAlias, fieldName);
    }
    HavingExpr<HavingExprScope>& Min(std::string_view fieldName) { return Aggregate("MIN", {}, fieldName); }
    HavingExpr<HavingExprScope>& Min(std::string_view fieldAlias, std::string_view fieldName) {
        return Aggregate("MIN", fieldAlias, fieldName);
    }

    // The HAVING counterpart of ApplyConditionalExpr(), with the same rules for its own sender
    // kinds: "COUNT(id) > 1" followed by "SUM(n) < 9" is stored as the second token "AND SUM(n) <
    // 9", and a nested scope gets AND and parentheses. Group text passes unchanged.
    void ApplyHavingExpr(SenderKind sender, std::string token) {
        if (sender == SenderKind::HavingExpr) {
            if (!this->tokens_.empty()) {
                token.insert(0, "AND ");
            }
        } else if (sender == SenderKind::HavingExprScope) {
            token = "AND (" + Helper::LeftLogicalOprTrim(token) + ")";
        }
        this->tokens_.push_back(std::move(token));
    }

protected:
    // Replaces the base's delivery, so the parent of a HAVING scope needs an ApplyHavingExpr()
    // method. The sender kind is what makes an enclosing HAVING scope add the parentheses.
    void ApplyToken(std::string token) override {
        this->parent_.ApplyHavingExpr(SenderKind::HavingExprScope, std::move(token));
    }

private:
    // The common path of Expr() and the aggregate methods. An empty command stands for a
    // comparison without an aggregate function; otherwise the function's name travels with the
    // field to the new expression.
    HavingExpr<HavingExprScope>& Aggregate(const char* command, std::string_view fieldAlias,
                                           std::string_view fieldName) {
        return this->arena_.template Make<HavingExpr<HavingExprScope>>(
            *this, this->arena_, std::string(fieldName), std::string(fieldAlias), std::string(command));
    }
};

// A group of HAVING comparisons joined by its operator.
template <class T>
class HavingExprInnerScope : public ConditionalExprInnerScope<T> {
public:
    HavingExprInnerScope(T& parent, ScopeArena& arena, std::string groupOpr)
        : ConditionalExprInnerScope<T>(parent, arena, std::move(groupOpr)) {}

    HavingExpr<HavingExprInnerScope>& Expr(std::string_view fieldName) { return Expr({}, fieldName); }
    HavingExpr<HavingExprInnerScope>& Expr(std::string_view fieldAlias, std::string_view fieldName) {
        return this->arena_.template Make<HavingExpr<HavingExprInnerScope>>(
            *this, this->arena_, std::string(fieldName), std::string(fieldAlias), std::string());
    }

    // Comparisons are stored bare, as in the base group, and get the operator in End().
    void ApplyHavingExpr(SenderKind, std::string token) { this->tokens_.push_back(std::move(token)); }
    // Only HAVING comparisons count in this group, so the two inherited entry points for other
    // expressions are overridden to drop what they receive.
    void ApplyConditionalExpr(SenderKind, std::string) override {}
    void ApplyExpr(SenderKind, const std::string&) override {}

protected:
    void Apply(std::string text) override {
        this->parent_.ApplyHavingExpr(SenderKind::HavingExprInnerScope, std::move(text));
    }
};

// A scope of one plain expression for a parent that takes them (ApplyExpr); the latest
// expression or sub-select it receives is the one End() hands over. It owns what it creates.
template <class T>
class ExprScope {
public:
    // Takes no arena, unlike the condition scopes: the expressions live in this object's own one,
    // so references returned by Expr() must not be used after the scope is gone.
    explicit ExprScope(T& parent) : parent_(parent) {}
    ExprScope(const ExprScope&) = delete;
    ExprScope& operator=(const ExprScope&) = delete;

    ::Corvane::Framework::Services::SQLite::Expr<ExprScope>& Expr(std::string_view fieldAlias,
                                                                  std::string_view fieldName) {
        // The class is written with its full namespace because inside this scope the plain name
        // Expr means the method.
        return arena_.template Make<::Corvane::Framework::Services::SQLite::Expr<ExprScope>>(
            *this, arena_, std::string(fieldName), std::string(fieldAlias));
    }
    ::Corvane::Framework::Services::SQLite::Expr<ExprScope>& Expr(std::string_view fieldName) {
        return Expr({}, fieldName);
    }
    // Calls the parent even when nothing was received, then with an empty text; the condition
    // scopes stay silent in that case.
    T& End() {
        parent_.ApplyExpr(SenderKind::ExprScope, scopeToken_);
        return parent_;
    }

    // Assignment rather than appending is what makes the latest text win.
    void ApplyExpr(SenderKind, const std::string& token) { scopeToken_ = token; }
    void ApplySubSelect(SenderKind, const std::string& query) { scopeToken_ = query; }

private:
    T& parent_;
    ScopeArena arena_;
    std::string scopeToken_;
};

}  // namespace Corvane::Framework::Services::SQLite
