#pragma once

#include <initializer_list>
#include <string>
#include <string_view>
#include <vector>

#include "base/DateTime.h"
#include "storage/sqlite/Helper.h"
#include "storage/sqlite/ScopeArena.h"
#include "storage/sqlite/SenderKind.h"

namespace Corvane::Framework::Services::SQLite {

template <class T>
class SqliteSubQueryBuilder;

// One comparison of a field under construction. Each finishing operation writes one token
// ("field op literal") to the parent scope T and returns it. Not() and EqualsOr() pick the
// operator of the equality, greater-than and lower-than comparisons (and of EqualsToNull);
// LIKE, GLOB, IN and BETWEEN are written the same with or without them.
template <class Derived, class T>
class ExprOperations {
public:
    Derived& Not() {
        notToken_ = true;
        return derived();
    }
    Derived& EqualsOr() {
        equalsOr_ = true;
        return derived();
    }

    // A text is always written as a string literal; the const char* form keeps a string
    // literal argument from choosing the bool overload.
    T& Equals(std::string_view expression) { return Compare(Op::Equal, Helper::ApplyLiteral(expression)); }
    T& Equals(const char* expression) { return Compare(Op::Equal, Helper::ApplyLiteral(expression)); }
    T& Equals(const std::string& expression) { return Compare(Op::Equal, Helper::ApplyLiteral(expression)); }
    T& Equals(int value) { return Compare(Op::Equal, Helper::ApplyLiteral(value)); }
    T& Equals(float value) { return Compare(Op::Equal, Helper::ApplyLiteral(value)); }
    T& Equals(double value) { return Compare(Op::Equal, Helper::ApplyLiteral(value)); }
    T& Equals(bool value) { return Compare(Op::Equal, Helper::ApplyLiteral(value)); }
    T& Equals(const Base::DateTime& value) { return Compare(Op::Equal, Helper::ApplyLiteral(value)); }

    T& GreaterThan(int value) { return Compare(Op::Greater, Helper::ApplyLiteral(value)); }
    T& GreaterThan(float value) { return Compare(Op::Greater, Helper::ApplyLiteral(value)); }
    T& GreaterThan(double value) { return Compare(Op::Greater, Helper::ApplyLiteral(value)); }
    T& GreaterThan(const Base::DateTime& value) { return Compare(Op::Greater, Helper::ApplyLiteral(value)); }

    T& LowerThan(int value) { return Compare(Op::Lower, Helper::ApplyLiteral(value)); }
    T& LowerThan(float value) { return Compare(Op::Lower, Helper::ApplyLiteral(value)); }
    T& LowerThan(double value) { return Compare(Op::Lower, Helper::ApplyLiteral(value)); }
    T& LowerThan(const Base::DateTime& value) { return Compare(Op::Lower, Helper::ApplyLiteral(value)); }

    T& In(const std::vector<std::string>& values) { return InList(values); }
    T& In(const std::vector<int>& values) { return InList(values); }
    T& In(const std::vector<float>& values) { return InList(values); }
    T& In(const std::vector<double>& values) { return InList(values); }
    T& In(const std::vector<Base::DateTime>& values) { return InList(values); }
    // A sub-select: its End() hands "field IN (query) " to this expression's parent.
    SqliteSubQueryBuilder<T>& In() {
        return arena_.template Make<SqliteSubQueryBuilder<T>>(parent_, std::string("IN"), fieldName_,
                                                              fieldAlias_);
    }

    T& Like(std::string_view wildcard) { return Finish({"LIKE ", Helper::ApplyLiteral(wildcard)}); }
    T& Glob(std::string_view unixWildcard) { return Finish({"GLOB ", Helper::ApplyLiteral(unixWildcard)}); }

    T& Between(int from, int to) { return BetweenText(Helper::ApplyLiteral(from), Helper::ApplyLiteral(to)); }
    T& Between(float from, float to) {
        return BetweenText(Helper::ApplyLiteral(from), Helper::ApplyLiteral(to));
    }
    T& Between(double from, double to) {
        return BetweenText(Helper::ApplyLiteral(from), Helper::ApplyLiteral(to));
    }
    T& Between(const Base::DateTime& from, const Base::DateTime& to) {
        return BetweenText(Helper::ApplyLiteral(from), Helper::ApplyLiteral(to));
    }

    // Comparisons with another field, written as a name rather than a literal.
    T& Equals(std::string_view fieldAlias, std::string_view fieldName) {
        return Compare(Op::Equal, Helper::ApplyFieldAlias(fieldName, fieldAlias));
    }
    T& GreaterThan(std::string_view fieldAlias, std::string_view fieldName) {
        return Compare(Op::Greater, Helper::ApplyFieldAlias(fieldName, fieldAlias));
    }
    T& LowerThan(std::string_view fieldAlias, std::string_view fieldName) {
        return Compare(Op::Lower, Helper::ApplyFieldAlias(fieldName, fieldAlias));
    }

protected:
    enum class Op { Equal, Greater, Lower };

    ExprOperations(T& parent, ScopeArena& arena, std::string fieldName, std::string fieldAlias)
        : parent_(parent),
          arena_(arena),
          fieldName_(std::move(fieldName)),
          fieldAlias_(std::move(fieldAlias)) {}

    std::string Field() const { return Helper::ApplyFieldAlias(fieldName_, fieldAlias_); }

    // "left right", with room for the "AND " a scope may put in front.
    static std::string JoinParts(std::string_view left, std::string_view right) {
        std::string token;
        token.reserve(left.size() + right.size() + 5);
        token += left;
        token += ' ';
        token += right;
        return token;
    }

    // Makes the right-hand part of the comparison and hands it, with the field, to the
    // expression's ApplyPartialToken.
    T& Finish(std::initializer_list<std::string_view> rest) {
        std::size_t size = 0;
        for (auto r : rest) {
            size += r.size();
        }
        std::string text;
        text.reserve(size);
        for (auto r : rest) {
            text += r;
        }
        derived().ApplyPartialToken(Field(), text);
        return parent_;
    }

    T& parent_;
    ScopeArena& arena_;
    std::string fieldName_;
    std::string fieldAlias_;
    bool notToken_ = false;
    bool equalsOr_ = false;

private:
    Derived& derived() { return static_cast<Derived&>(*this); }

    const char* Operator(Op op) const {
        switch (op) {
            case Op::Equal:
                return notToken_ ? "!=" : "=";
            case Op::Greater:
                return notToken_ ? (equalsOr_ ? "<" : "<=") : (equalsOr_ ? ">=" : ">");
            default:
                return notToken_ ? (equalsOr_ ? ">" : ">=") : (equalsOr_ ? "<=" : "<");
        }
    }
    T& Compare(Op op, const std::string& value) { return Finish({Operator(op), " ", value}); }
    template <class V>
    T& InList(const std::vector<V>& values) {
        return Finish({"IN (", Helper::Join(Helper::ApplyLiteralList(values), ", "), ")"});
    }
    T& BetweenText(const std::string& from, const std::string& to) {
        return Finish({"BETWEEN ", from, " AND ", to});
    }
};

// A comparison for a parent that takes plain expressions (ApplyExpr).
template <class T>
class Expr : public ExprOperations<Expr<T>, T> {
public:
    Expr(T& parent, ScopeArena& arena, std::string fieldName, std::string fieldAlias)
        : ExprOperations<Expr<T>, T>(parent, arena, std::move(fieldName), std::move(fieldAlias)) {}

    // Joins the field and the comparison with one blank.
    void ApplyPartialToken(std::string_view valuePart, std::string_view rest) {
        ApplyToken(this->JoinParts(valuePart, rest));
    }
    void ApplyToken(const std::string& token) { this->parent_.ApplyExpr(SenderKind::Expr, token); }
};

// A comparison of a WHERE or ON condition.
template <class T>
class ConditionalExpr : public ExprOperations<ConditionalExpr<T>, T> {
public:
    ConditionalExpr(T& parent, ScopeArena& arena, std::string fieldName, std::string fieldAlias)
        : ExprOperations<ConditionalExpr<T>, T>(parent, arena, std::move(fieldName), std::move(fieldAlias)) {}

    // "field IS NULL", or "field IS NOT NULL" after Not().
    T& EqualsToNull() {
        ApplyToken(this->JoinParts(this->Field(), this->notToken_ ? "IS NOT NULL" : "IS NULL"));
        return this->parent_;
    }

    void ApplyPartialToken(std::string_view valuePart, std::string_view rest) {
        ApplyToken(this->JoinParts(valuePart, rest));
    }
    void ApplyToken(std::string token) {
        this->parent_.ApplyConditionalExpr(SenderKind::ConditionalExpr, std::move(token));
    }
};

// A comparison of a HAVING condition; with a command name the field is wrapped in that
// aggregate: Count of id and GreaterThan(1) give "COUNT(id) > 1".
template <class T>
class HavingExpr : public ExprOperations<HavingExpr<T>, T> {
public:
    HavingExpr(T& parent, ScopeArena& arena, std::string fieldName, std::string fieldAlias,
               std::string commandName)
        : ExprOperations<HavingExpr<T>, T>(parent, arena, std::move(fieldName), std::move(fieldAlias)),
          commandName_(std::move(commandName)) {}

    // The aggregate is kept here too: Count of id gives "COUNT(id) IS NULL".
    T& EqualsToNull() {
        ApplyToken(this->JoinParts(Wrapped(this->Field()), this->notToken_ ? "IS NOT NULL" : "IS NULL"));
        return this->parent_;
    }

    void ApplyPartialToken(std::string_view valuePart, std::string_view rest) {
        ApplyToken(this->JoinParts(Wrapped(valuePart), rest));
    }
    void ApplyToken(std::string token) {
        this->parent_.ApplyHavingExpr(SenderKind::HavingExpr, std::move(token));
    }

private:
    std::string Wrapped(std::string_view field) const {
        if (commandName_.empty()) {
            return std::string(field);
        }
        std::string out = commandName_;
        out += '(';
        out += field;
        out += ')';
        return out;
    }

    std::string commandName_;
};

}  // namespace Corvane::Framework::Services::SQLite
