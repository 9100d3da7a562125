/*
 * Builds the parts of a SELECT statement that name fields: the select list with its functions and
 * CASE expressions, the GROUP BY list and the ORDER BY list. Objects in the fluent chain hold a
 * reference to their parent and pass finished text up through its Apply methods, so a nested call
 * such as IFNULL inside MAX is put together from the inside out. The three list classes gather
 * items until End() hands them to the builder; without that call the items stay behind. Function
 * and CASE objects are made in the builder's ScopeArena and must not be used after it is gone.
 */
#pragma once

#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "base/DateTime.h"
#include "storage/sqlite/Helper.h"
#include "storage/sqlite/ScopeArena.h"
#include "storage/sqlite/SenderKind.h"

namespace Corvane::Framework::Services::SQLite {

template <class T>
class SqliteAggregateFunctionParams;
// The null wrapper and the CASE class appear in return types before they are defined, so they are
// declared ahead. Member bodies of a template are compiled only when used, and by then both
// classes are complete.
template <class T>
class SqliteAggregateFunctionParamsScopeNullOpr;
template <class T, class K>
class SelectCaseWhenThen;

// Receives the one argument of a function: a field or a literal value. Either finishes the
// select item and returns the parent.
template <class T>
class SqliteFunctionParams {
public:
    SqliteFunctionParams(T& parent, ScopeArena& arena) : parent_(parent), arena_(arena) {}
    virtual ~SqliteFunctionParams() = default;
    SqliteFunctionParams(const SqliteFunctionParams&) = delete;
    SqliteFunctionParams& operator=(const SqliteFunctionParams&) = delete;

    // With two names the first is the field and the second its output alias. With three, a table
    // alias moves into first place, so adding an argument shifts the meaning of the others.
    T& SetField(std::string_view fieldName, std::string_view asAlias) {
        return SetField({}, fieldName, asAlias);
    }
    // Sends the field, qualified by its table alias, through the virtual Apply, so a subclass can
    // wrap it before it reaches the parent. The output alias travels separately, because it
    // belongs after the outermost closing parenthesis.
    T& SetField(std::string_view fieldAlias, std::string_view fieldName, std::string_view asAlias) {
        Apply(Helper::ApplyFieldAlias(fieldName, fieldAlias), asAlias);
        return parent_;
    }
    // The const char* form keeps a string literal argument from choosing the bool overload.
    T& SetExpr(std::string_view value, std::string_view asAlias) {
        return Literal(Helper::ApplyLiteral(value), asAlias);
    }
    T& SetExpr(const char* value, std::string_view asAlias) {
        return Literal(Helper::ApplyLiteral(value), asAlias);
    }
    T& SetExpr(const std::string& value, std::string_view asAlias) {
        return Literal(Helper::ApplyLiteral(value), asAlias);
    }
    // A plain 0 picks this overload. A 64-bit integer converts equally well to int, float, double
    // and bool, which makes the call ambiguous, so the caller has to cast it.
    T& SetExpr(int value, std::string_view asAlias) { return Literal(Helper::ApplyLiteral(value), asAlias); }
    T& SetExpr(float value, std::string_view asAlias) {
        return Literal(Helper::ApplyLiteral(value), asAlias);
    }
    T& SetExpr(double value, std::string_view asAlias) {
        return Literal(Helper::ApplyLiteral(value), asAlias);
    }
    T& SetExpr(bool value, std::string_view asAlias) { return Literal(Helper::ApplyLiteral(value), asAlias); }
    T& SetExpr(const Base::DateTime& value, std::string_view asAlias) {
        return Literal(Helper::ApplyLiteral(value), asAlias);
    }

protected:
    // The hook where a subclass wraps the argument. SetField and Literal call it and then return
    // parent_ themselves, so an override only has to pass the text and the output alias on.
    virtual void Apply(std::string token, std::string_view asAlias) {
        parent_.ApplySqliteFunction(SenderKind::FunctionParams, std::move(token), asAlias);
    }

    // Both references are borrowed, so the parent and the arena have to outlive this object.
    T& parent_;
    ScopeArena& arena_;

private:
    // The SetExpr overloads meet here once their value is SQL text, so a literal takes the same
    // route through Apply as a field does.
    T& Literal(std::string literal, std::string_view asAlias) {
        Apply(std::move(literal), asAlias);
        return parent_;
    }
};

// Wraps its argument in the function: "COUNT(id)", "SUBSTR(name, 1, 3)", and for STRFTIME the
// format first: "STRFTIME('%Y', created)". Extra parameters are written as literals. Without a
// function name the argument alone is the item. It takes exactly one argument.
template <class T>
class SqliteAggregateFunctionParams : public SqliteFunctionParams<T> {
public:
    SqliteAggregateFunctionParams(T& parent, ScopeArena& arena, std::string aggregateFunction,
                                  std::vector<LiteralValue> functionParams)
        : SqliteFunctionParams<T>(parent, arena),
          aggregateFunction_(std::move(aggregateFunction)),
          functionParams_(std::move(functionParams)) {}

    // The argument becomes "IFNULL(left, argument)" or "NULLIF(left, argument)".
    SqliteAggregateFunctionParamsScopeNullOpr<SqliteAggregateFunctionParams>& IfNull(
        std::string_view leftValueFieldName) {
        // The field named here becomes the left operand. The returned wrapper still needs SetField
        // or SetExpr for the right one, and until then nothing is written.
        return NullOpr("IFNULL", {}, leftValueFieldName);
    }
    // Here the first of two names is the table alias, unlike the two-name SetField, where the
    // second name is the output alias.
    SqliteAggregateFunctionParamsScopeNullOpr<SqliteAggregateFunctionParams>& IfNull(
        std::string_view leftValueFieldAlias, std::string_view leftValueFieldName) {
        return NullOpr("IFNULL", leftValueFieldAlias, leftValueFieldName);
    }
    SqliteAggregateFunctionParamsScopeNullOpr<SqliteAggregateFunctionParams>& NullIf(
        std::string_view leftValueFieldName) {
        // The order of the operands matters for NULLIF: it yields the left field unless that
        // equals the argument, and NULL if they are equal.
        return NullOpr("NULLIF", {}, leftValueFieldName);
    }
    SqliteAggregateFunctionParamsScopeNullOpr<SqliteAggregateFunctionParams>& NullIf(
        std::string_view leftValueFieldAlias, std::string_view leftValueFieldName) {
        return NullOpr("NULLIF", leftValueFieldAlias, leftValueFieldName);
    }
    // Returns to the parent; a function given no argument adds nothing.
    T& End() { return this->parent_; }

    // A second argument throws std::logic_error "This method is already used."; the first
    // one's select item stays.
    void ApplySqliteFunction(SenderKind, std::string token, std::string_view asAlias) {
        // Arguments that come through an IfNull or NullIf wrapper arrive here too and count as the
        // one argument. Two wrappers made from the same function therefore cannot both be
        // completed.
        if (isUsed_) {
            throw std::logic_error("This method is already used.");
        }
        // The extra parameters become SQL text only now, when the argument is known and the call
        // can be put together in order.
        std::vector<std::string> params = Helper::ApplyLiteralList(functionParams_);
        // Expr() makes a function with an empty name. Its argument then passes through without
        // parentheses, and extra parameters would not be written.
        if (!aggregateFunction_.empty()) {
            std::string call = aggregateFunction_ + "(";
            // The match is on the exact upper-case name. With format %Y, modifier '+1 day' and the
            // field created, params holds '%Y' and '+1 day', and the loop from index 1 gives
            // "STRFTIME('%Y', created, '+1 day')".
            if (aggregateFunction_ == "STRFTIME" && !params.empty()) {
                call += params.front() + ", " + token;
                for (std::size_t i = 1; i < params.size(); ++i) {
                    call += ", " + params[i];
                }
            } else {
                // The argument comes first and the parameters follow in their given order: SUBSTR
                // with name, 1 and 3 starts as "SUBSTR(name" and grows by ", 1" and ", 3".
                call += token;
                for (const auto& p : params) {
                    call += ", " + p;
                }
            }
            call += ")";
            token = std::move(call);
        }
        this->parent_.ApplySqliteFunction(SenderKind::AggregateFunctionParams, std::move(token), asAlias);
        // Set only after the parent has taken the item. If the parent throws, the function still
        // counts as unused and can be given its argument again.
        isUsed_ = true;
    }

protected:
    // An argument set directly on the function takes the same path as one from a null wrapper, so
    // both meet the single-use check.
    void Apply(std::string token, std::string_view asAlias) override {
        ApplySqliteFunction(SenderKind::AggregateFunctionParams, std::move(token), asAlias);
    }

private:
    SqliteAggregateFunctionParamsScopeNullOpr<SqliteAggregateFunctionParams>& NullOpr(const char* opr,
                                                                                      std::string_view alias,
                                                                                      std::string_view name) {
        // The names are copied into strings because the wrapper lives on after this call, while
        // the caller's views may not. The parent given to it is this function, not the select
        // list.
        return this->arena_
            .template Make<SqliteAggregateFunctionParamsScopeNullOpr<SqliteAggregateFunctionParams>>(
                *this, this->arena_, std::string(opr), std::string(name), std::string(alias));
    }

    std::string aggregateFunction_;
    // Goes from false to true once and is never reset, so one function object yields at most one
    // select item.
    bool isUsed_ = false;
    std::vector<LiteralValue> functionParams_;
};

// The IFNULL/NULLIF wrapper of a function's argument.
template <class T>
class SqliteAggregateFunctionParamsScopeNullOpr : public SqliteFunctionParams<T> {
public:
    // T is the enclosing function here, so SetField and SetExpr return that function. The chain
    // needs its End() to get back to the select list.
    SqliteAggregateFunctionParamsScopeNullOpr(T& parent, ScopeArena& arena, std::string nullOpr,
                                              std::string fieldName, std::string fieldAlias)
        : SqliteFunctionParams<T>(parent, arena),
          nullOpr_(std::move(nullOpr)),
          fieldName_(std::move(fieldName)),
          fieldAlias_(std::move(fieldAlias)) {}

protected:
    // For Max().IfNull("bonus").SetExpr(0, "top") the token is 0. This sends "IFNULL(bonus, 0)" to
    // the function, which makes it "MAX(IFNULL(bonus, 0))", and the alias top is added only when
    // the select list stores the item.
    void Apply(std::string token, std::string_view asAlias) override {
        this->parent_.ApplySqliteFunction(
            SenderKind::NullOprScope,
            nullOpr_ + "(" + Helper::ApplyFieldAlias(fieldName_, fieldAlias_) + ", " + token + ")", asAlias);
    }

private:
    std::string nullOpr_;
    std::string fieldName_;
    std::string fieldAlias_;
};

// The select list: plain fields, aggregates, scalar functions and CASE expressions, handed
// to the builder on End().
template <class T>
class SelectFields {
public:
    using Function = SqliteAggregateFunctionParams<SelectFields>;

    SelectFields(T& parent, ScopeArena& arena) : parent_(parent), arena_(arena) {}
    // Chained calls all work on this one object. Items added to a copy would be missing from what
    // the original hands over in End().
    SelectFields(const SelectFields&) = delete;
    SelectFields& operator=(const SelectFields&) = delete;

    // The forms that name a field write the whole item at once and stay on the list. The form
    // without arguments returns a function object that adds its item only when it is given an
    // argument.
    SelectFields& Count(std::string_view fieldName, std::string_view asAlias) {
        return Direct("COUNT", {}, fieldName, asAlias);
    }
    SelectFields& Count(std::string_view fieldAlias, std::string_view fieldName, std::string_view asAlias) {
        return Direct("COUNT", fieldAlias, fieldName, asAlias);
    }
    Function& Count() { return MakeFunction("COUNT", {}); }
    SelectFields& Sum(std::string_view fieldName, std::string_view asAlias) {
        return Direct("SUM", {}, fieldName, asAlias);
    }
    SelectFields& Sum(std::string_view fieldAlias, std::string_view fieldName, std::string_view asAlias) {
        return Direct("SUM", fieldAlias, fieldName, asAlias);
    }
    Function& Sum() { return MakeFunction("SUM", {}); }
    // SQL reads DISTINCT as a keyword for the whole result row, not as a function, and the
    // parentheses merely group the field. The item therefore has to be the first in the list.
    SelectFields& Distinct(std::string_view fieldName, std::string_view asAlias) {
        return Direct("DISTINCT", {}, fieldName, asAlias);
    }
    SelectFields& Distinct(std::string_view fieldAlias, std::string_view fieldName,
                           std::string_view asAlias) {
        return Direct("DISTINCT", fieldAlias, fieldName, asAlias);
    }
    Function& Distinct() { return MakeFunction("DISTINCT", {}); }
    SelectFields& Avg(std::string_view fieldName, std::string_view asAlias) {
        return Direct("AVG", {}, fieldName, asAlias);
    }
    SelectFields& Avg(std::string_view fieldAlias, std::string_view fieldName, std::string_view asAlias) {
        return Direct("AVG", fieldAlias, fieldName, asAlias);
    }
    Function& Avg() { return MakeFunction("AVG", {}); }
    SelectFields& Max(std::string_view fieldName, std::string_view asAlias) {
        return Direct("MAX", {}, fieldName, asAlias);
    }
    SelectFields& Max(std::string_view fieldAlias, std::string_view fieldName, std::string_view asAlias) {
        return Direct("MAX", fieldAlias, fieldName, asAlias);
    }
    Function& Max() { return MakeFunction("MAX", {}); }
    SelectFields& Min(std::string_view fieldName, std::string_view asAlias) {
        return Direct("MIN", {}, fieldName, asAlias);
    }
    SelectFields& Min(std::string_view fieldAlias, std::string_view fieldName, std::string_view asAlias) {
        return Direct("MIN", fieldAlias, fieldName, asAlias);
    }
    Function& Min() { return MakeFunction("MIN", {}); }

    // "GROUP_CONCAT(name, ',')"; an empty separator is left out: "GROUP_CONCAT(name)".
    SelectFields& GroupConcat(std::string_view fieldName, std::string_view separator,
                              std::string_view asAlias) {
        return GroupConcat({}, fieldName, separator, asAlias);
    }
    SelectFields& GroupConcat(std::string_view fieldAlias, std::string_view fieldName,
                              std::string_view separator, std::string_view asAlias) {
        // Written here rather than through Direct, which has no place for a second argument.
        std::string item = "GROUP_CONCAT(" + Helper::ApplyFieldAlias(fieldName, fieldAlias);
        if (!separator.empty()) {
            item += ", " + Helper::ApplyLiteral(separator);
        }
        item += ")";
        tokens_.push_back(Helper::ApplyAsAlias(item, asAlias));
        return *this;
    }
    // The function form always writes the separator, an empty one as ''.
    Function& GroupConcat(std::string_view separator) { return MakeFunction("GROUP_CONCAT", {separator}); }
    // SQLite counts characters from 1, so start 1 and length 2 take "ab" from "abc".
    Function& Substr(int start, int length) { return MakeFunction("SUBSTR", {start, length}); }
    // The characters form a set, not a word: any of them is removed from both ends, in whatever
    // order they occur.
    Function& Trim(std::string_view chars) { return MakeFunction("TRIM", {chars}); }
    Function& Ltrim(std::string_view chars) { return MakeFunction("LTRIM", {chars}); }
    Function& Rtrim(std::string_view chars) { return MakeFunction("RTRIM", {chars}); }
    Function& Length() { return MakeFunction("LENGTH", {}); }
    // The argument set later is the text searched, and it goes first: "REPLACE(name, 'a', 'b')".
    Function& Replace(std::string_view pattern, std::string_view replacement) {
        return MakeFunction("REPLACE", {pattern, replacement});
    }
    Function& Upper() { return MakeFunction("UPPER", {}); }
    Function& Lower() { return MakeFunction("LOWER", {}); }
    // The argument set later is the text searched in, and substr follows it: "INSTR(name, 'b')".
    Function& Instr(std::string_view substr) { return MakeFunction("INSTR", {substr}); }
    // The expressions are written as string literals: COALESCE(c, 'a', 'b').
    Function& Coalesce(const std::vector<std::string>& expressions) {
        return MakeFunction("COALESCE", Helper::ToObjectArray(expressions));
    }
    // The operands are the other way round from IfNull on a function object: the argument set
    // later is the left one, and the text given here is the right one, written as a literal and
    // not as a field: "IFNULL(nick, 'none')".
    Function& IfNull(std::string_view rightExpression) { return MakeFunction("IFNULL", {rightExpression}); }
    Function& NullIf(std::string_view rightExpression) { return MakeFunction("NULLIF", {rightExpression}); }
    // SQLite applies the modifiers from left to right after the argument, so their order can
    // change the result. An empty list gives just "DATE(created)".
    Function& Date(const std::vector<std::string>& modifiers) {
        return MakeFunction("DATE", Helper::ToObjectArray(modifiers));
    }
    Function& Time(const std::vector<std::string>& modifiers) {
        return MakeFunction("TIME", Helper::ToObjectArray(modifiers));
    }
    Function& DateTime(const std::vector<std::string>& modifiers) {
        return MakeFunction("DATETIME", Helper::ToObjectArray(modifiers));
    }
    Function& Strftime(std::string_view format, const std::vector<std::string>& modifiers) {
        // The format has to be the first parameter, since ApplySqliteFunction takes the front one
        // and writes it ahead of the argument.
        std::vector<LiteralValue> params{LiteralValue(format)};
        params.insert(params.end(), modifiers.begin(), modifiers.end());
        return MakeFunction("STRFTIME", std::move(params));
    }
    // Written without an argument, which SQLite takes as the current time, so the item is complete
    // at once and no function object is needed.
    SelectFields& JulianDay(std::string_view asAlias) {
        tokens_.push_back(Helper::ApplyAsAlias("JulianDay()", asAlias));
        return *this;
    }
    Function& Abs() { return MakeFunction("Abs", {}); }
    SelectFields& Random(std::string_view asAlias) {
        tokens_.push_back(Helper::ApplyAsAlias("Random()", asAlias));
        return *this;
    }
    Function& Round(int precision) { return MakeFunction("Round", {precision}); }
    // Every name qualified by the alias, without output aliases.
    SelectFields& Batch(std::string_view fieldAlias, const std::vector<std::string>& fieldNames) {
        for (const auto& name : fieldNames) {
            tokens_.push_back(Helper::ApplyFieldAlias(name, fieldAlias));
        }
        return *this;
    }
    // K appears only in the return type and cannot be deduced, so the caller names it, as in
    // Case<int>("level", "tier"). Nothing joins the list until Else() or End() on the returned
    // object.
    template <class K>
    SelectCaseWhenThen<SelectFields, K>& Case(std::string_view fieldAlias, std::string_view fieldName,
                                              std::string_view asAlias) {
        return arena_.template Make<SelectCaseWhenThen<SelectFields, K>>(
            *this, std::string(fieldName), std::string(fieldAlias), std::string(asAlias));
    }
    template <class K>
    SelectCaseWhenThen<SelectFields, K>& Case(std::string_view fieldName, std::string_view asAlias) {
        return Case<K>({}, fieldName, asAlias);
    }
    SelectFields& Field(std::string_view fieldName, std::string_view asAlias) {
        return Field({}, fieldName, asAlias);
    }
    SelectFields& Field(std::string_view fieldAlias, std::string_view fieldName, std::string_view asAlias) {
        tokens_.push_back(Helper::ApplyAsAlias(Helper::ApplyFieldAlias(fieldName, fieldAlias), asAlias));
        return *this;
    }
    // A bare argument without a function: Expr() and SetExpr of abc give 'abc'.
    Function& Expr() { return MakeFunction("", {}); }
    // Hands every item, in order, to the builder's select list.
    T& End() {
        // The items are not cleared, so a second End() hands the same ones over again.
        parent_.ApplySelectFields(SenderKind::SelectFields, tokens_);
        return parent_;
    }

    // Gives access to the builder without handing over the collected items; only End() does that.
    T& Parent() { return parent_; }
    void ApplyCaseWhenThen(SenderKind, const std::string& token, std::string_view asAlias) {
        tokens_.push_back(Helper::ApplyAsAlias(token, asAlias));
    }
    // Called by a function object once its argument is set. The item takes its place in the list
    // at that moment, not when Count() or the like made the object.
    void ApplySqliteFunction(SenderKind, const std::string& token, std::string_view asAlias) {
        tokens_.push_back(Helper::ApplyAsAlias(token, asAlias));
    }

private:
    // The shared path of the forms that name a field: COUNT with alias u and field id gives
    // "COUNT(u.id)", to which the output alias is then added.
    SelectFields& Direct(const char* function, std::string_view fieldAlias, std::string_view fieldName,
                         std::string_view asAlias) {
        tokens_.push_back(Helper::ApplyAsAlias(
            std::string(function) + "(" + Helper::ApplyFieldAlias(fieldName, fieldAlias) + ")", asAlias));
        return *this;
    }
    // The function gets this list as its parent and the arena for its own null wrappers. Being
    // owned by the arena, it stays usable after the chain's statement ends.
    Function& MakeFunction(const char* name, std::vector<LiteralValue> params) {
        return arena_.template Make<Function>(*this, arena_, std::string(name), std::move(params));
    }

    T& parent_;
    ScopeArena& arena_;
    std::vector<std::string> tokens_;
};

// One CASE expression of the select list: "CASE level WHEN 1 THEN 10 ELSE 0 END AS tier".
// Values of type K are written as literals. A CASE given no WHEN is written as its ELSE value,
// or NULL, since SQL has no CASE without a WHEN.
template <class T, class K>
class SelectCaseWhenThen {
public:
    SelectCaseWhenThen(T& parent, std::string fieldName, std::string fieldAlias, std::string asAlias)
        : parent_(parent),
          fieldName_(std::move(fieldName)),
          fieldAlias_(std::move(fieldAlias)),
          asAlias_(std::move(asAlias)) {}
    SelectCaseWhenThen(const SelectCaseWhenThen&) = delete;
    SelectCaseWhenThen& operator=(const SelectCaseWhenThen&) = delete;

    // SQL takes the first WHEN that equals the field, so the order of the calls matters. A NULL
    // field equals nothing and falls through to the ELSE value.
    SelectCaseWhenThen& When(const K& value, const K& thenValue) {
        whenTokens_.push_back("WHEN " + Helper::ApplyLiteral(value) + " THEN " +
                              Helper::ApplyLiteral(thenValue));
        return *this;
    }
    // Closes the expression as End() does. Calling End() afterwards on a kept reference would add
    // the item a second time.
    T& Else(const K& value) {
        elseLiteral_ = Helper::ApplyLiteral(value);
        return Finish();
    }
    T& End() { return Finish(); }

private:
    T& Finish() {
        std::string token;
        // With no WHEN, Else(0) under the alias tier leaves "0 AS tier", and End() alone leaves
        // "NULL AS tier"; the field is not mentioned at all.
        if (whenTokens_.empty()) {
            token = elseLiteral_.empty() ? std::string("NULL") : elseLiteral_;
        } else {
            token = "CASE " + Helper::ApplyFieldAlias(fieldName_, fieldAlias_);
            for (const auto& w : whenTokens_) {
                token += " " + w;
            }
            // An empty text means that Else() was not called. SQL then gives NULL for rows that
            // match no WHEN.
            if (!elseLiteral_.empty()) {
                token += " ELSE " + elseLiteral_;
            }
            token += " END";
        }
        parent_.ApplyCaseWhenThen(SenderKind::CaseWhenThen, token, asAlias_);
        return parent_;
    }

    T& parent_;
    std::string fieldName_;
    std::string fieldAlias_;
    std::string asAlias_;
    std::vector<std::string> whenTokens_;
    // Holds finished SQL text, not the raw value, which is why being empty can stand for a missing
    // ELSE.
    std::string elseLiteral_;
};

// The GROUP BY list, handed to the builder as one token on End(); an empty list adds nothing.
template <class T>
class SelectGroupBy {
public:
    explicit SelectGroupBy(T& parent) : parent_(parent) {}
    SelectGroupBy(const SelectGroupBy&) = delete;
    SelectGroupBy& operator=(const SelectGroupBy&) = delete;

    // Fields are written in the order of the calls. With two arguments the table alias comes
    // first: SetField("u", "level") followed by SetField("city") ends as "u.level, city".
    SelectGroupBy& SetField(std::string_view fieldName) { return SetField({}, fieldName); }
    SelectGroupBy& SetField(std::string_view fieldAlias, std::string_view fieldName) {
        tokens_.push_back(Helper::ApplyFieldAlias(fieldName, fieldAlias));
        return *this;
    }
    T& End() {
        if (!tokens_.empty()) {
            parent_.ApplySelectGroupBy(SenderKind::GroupBy, Helper::Join(tokens_, ", "));
        }
        return parent_;
    }

private:
    T& parent_;
    std::vector<std::string> tokens_;
};

// The ORDER BY list, handed to the builder as one token on End(); an empty list adds nothing.
template <class T>
class SelectOrderBy {
public:
    explicit SelectOrderBy(T& parent) : parent_(parent) {}
    SelectOrderBy(const SelectOrderBy&) = delete;
    SelectOrderBy& operator=(const SelectOrderBy&) = delete;

    // The first call sets the main sort key, and later ones only order rows that are equal so far:
    // Desc("score") and then Asc("u", "name") give "score DESC, u.name ASC".
    SelectOrderBy& Asc(std::string_view fieldName) { return Asc({}, fieldName); }
    SelectOrderBy& Asc(std::string_view fieldAlias, std::string_view fieldName) {
        tokens_.push_back(Helper::ApplyFieldAlias(fieldName, fieldAlias) + " ASC");
        return *this;
    }
    SelectOrderBy& Desc(std::string_view fieldName) { return Desc({}, fieldName); }
    SelectOrderBy& Desc(std::string_view fieldAlias, std::string_view fieldName) {
        tokens_.push_back(Helper::ApplyFieldAlias(fieldName, fieldAlias) + " DESC");
        return *this;
    }
    // Takes its place among the other keys. Alone it shuffles all rows; after Asc("level") it
    // shuffles only the rows within one level.
    SelectOrderBy& Random() {
        tokens_.push_back("RANDOM()");
        return *this;
    }
    T& End() {
        if (!tokens_.empty()) {
            // The text carries no keyword of its own. It goes up with the OrderBy kind, by which
            // the receiver can tell what it is.
            parent_.ApplySelectOrderBy(SenderKind::OrderBy, Helper::Join(tokens_, ", "));
        }
        return parent_;
    }

private:
    T& parent_;
    std::vector<std::string> tokens_;
};

}  // namespace Corvane::Framework::Services::SQLite
