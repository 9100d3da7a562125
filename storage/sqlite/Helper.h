#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "base/DateTime.h"

namespace Corvane::Framework::Services::SQLite {

// A value of any literal kind: absent, integer, floating point, boolean, text or date and time.
// The set is closed, so every value the builder writes has a defined literal form.
class LiteralValue {
public:
    using Storage = std::variant<std::monostate, std::int32_t, std::int64_t, float, double, bool, std::string,
                                 Base::DateTime>;

    LiteralValue() = default;
    LiteralValue(int v) : value_(static_cast<std::int32_t>(v)) {}
    LiteralValue(long v) : value_(static_cast<std::int64_t>(v)) {}
    LiteralValue(long long v) : value_(static_cast<std::int64_t>(v)) {}
    LiteralValue(float v) : value_(v) {}
    LiteralValue(double v) : value_(v) {}
    LiteralValue(bool v) : value_(v) {}
    // A null pointer is an absent value.
    LiteralValue(const char* v) {
        if (v) {
            value_ = std::string(v);
        }
    }
    LiteralValue(std::string v) : value_(std::move(v)) {}
    LiteralValue(std::string_view v) : value_(std::string(v)) {}
    LiteralValue(const Base::DateTime& v) : value_(v) {}

    bool IsAbsent() const { return std::holds_alternative<std::monostate>(value_); }
    const Storage& Get() const { return value_; }
    bool operator==(const LiteralValue&) const = default;

private:
    Storage value_;
};

// Alias and literal formatting of the query builder. Every value the builder writes into its
// text passes through ApplyLiteral; names, aliases and expressions are written as given.
class Helper {
public:
    // "COUNT(id) AS n"; the expression alone when the alias is empty.
    static std::string ApplyAsAlias(std::string_view expression, std::string_view alias);
    // "u.id"; the expression alone when the alias is empty.
    static std::string ApplyFieldAlias(std::string_view expression, std::string_view alias);
    // "user u"; the expression alone when the alias is empty.
    static std::string ApplyTableAlias(std::string_view expression, std::string_view alias);

    // Text between single quotes with every quote doubled (a null pointer gives ''); a date as
    // 'yyyy-MM-dd HH:mm:ss'; a boolean as 1 or 0; numbers in the invariant form, "." as the
    // decimal point. A NaN, an infinity or an absent value throws std::invalid_argument.
    static std::string ApplyLiteral(std::string_view text);
    static std::string ApplyLiteral(const std::string& text) { return ApplyLiteral(std::string_view(text)); }
    static std::string ApplyLiteral(const char* text);
    static std::string ApplyLiteral(bool value);
    static std::string ApplyLiteral(int value);
    static std::string ApplyLiteral(long value);
    static std::string ApplyLiteral(long long value);
    static std::string ApplyLiteral(float value);
    static std::string ApplyLiteral(double value);
    static std::string ApplyLiteral(const Base::DateTime& value);
    static std::string ApplyLiteral(const LiteralValue& value);

    template <class T>
    static std::vector<std::string> ApplyLiteralList(const std::vector<T>& values) {
        std::vector<std::string> out;
        out.reserve(values.size());
        for (const auto& v : values) {
            out.push_back(ApplyLiteral(v));
        }
        return out;
    }

    // Removes white space at both ends and then one leading "AND" or "OR" followed by white
    // space (which may span lines). Only the very start counts: an operator later in the text,
    // at the start of a later line included, stays.
    static std::string LeftLogicalOprTrim(std::string_view token);
    // The same as a view into the token.
    static std::string_view LeftLogicalOprTrimView(std::string_view token);

    template <class T>
    static std::vector<LiteralValue> ToObjectArray(const std::vector<T>& values) {
        return std::vector<LiteralValue>(values.begin(), values.end());
    }

    // Whether the text, after leading white space, begins with "AND" or "OR" and white space.
    static bool StartsWithLogicalOpr(std::string_view token);
    // The text without one leading operator and its white space; anything else unchanged.
    static std::string_view StripLeadingLogicalOpr(std::string_view token);
    static std::string Join(const std::vector<std::string>& items, std::string_view separator);
};

}  // namespace Corvane::Framework::Services::SQLite
