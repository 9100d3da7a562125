/*
 * Turns names, aliases and values into pieces of SQL text and trims logical operators from the
 * front of conditions. The literal overloads funnel into a few that do the work: the integer types
 * end in the long long form, and a LiteralValue is dispatched on the kind it holds. Lists are
 * turned into literals one by one and then put together by Join. No state is kept between calls,
 * but the functions that return a view point into the caller's text, which must outlive the
 * result.
 */
#include "storage/sqlite/Helper.h"

#include <cmath>
#include <stdexcept>

#include "base/Text.h"

namespace Corvane::Framework::Services::SQLite {

namespace {

bool IsSpace(char c) {
    return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\f' || c == '\v';
}

std::string_view TrimSpace(std::string_view t) {
    while (!t.empty() && IsSpace(t.front())) {
        t.remove_prefix(1);
    }
    while (!t.empty() && IsSpace(t.back())) {
        t.remove_suffix(1);
    }
    return t;
}

// The length of a leading "AND"/"OR" and the white space after it, or 0.
std::size_t LeadingOprLength(std::string_view t) {
    // Matches capitals only. "AND  x" gives 5, three letters and two blanks.
    std::size_t n = t.starts_with("AND") ? 3 : t.starts_with("OR") ? 2 : 0;
    // White space must follow, so "ORDER BY" is not taken for an "OR", and a bare "AND" gives 0.
    if (n == 0 || n >= t.size() || !IsSpace(t[n])) {
        return 0;
    }
    while (n < t.size() && IsSpace(t[n])) {
        ++n;
    }
    return n;
}

// Runs before formatting, because SQL has no numeral for these values and their text would be read
// as a name.
void RequireFinite(double value) {
    if (!std::isfinite(value)) {
        throw std::invalid_argument("A NaN or an infinity cannot be written as an SQL literal.");
    }
}

}  // namespace

std::string Helper::ApplyAsAlias(std::string_view expression, std::string_view alias) {
    std::string out(expression);
    if (!alias.empty()) {
        out += " AS ";
        out += alias;
    }
    return out;
}

// The expression comes first in the arguments but last in the output: ("id", "u") gives "u.id".
std::string Helper::ApplyFieldAlias(std::string_view expression, std::string_view alias) {
    if (alias.empty()) {
        return std::string(expression);
    }
    std::string out(alias);
    out += '.';
    out += expression;
    return out;
}

std::string Helper::ApplyTableAlias(std::string_view expression, std::string_view alias) {
    std::string out(expression);
    if (!alias.empty()) {
        out += ' ';
        out += alias;
    }
    return out;
}

std::string Helper::ApplyLiteral(std::string_view text) {
    std::string out;
    out.reserve(text.size() + 2);
    out += '\'';
    for (char c : text) {
        // Doubling keeps a quote from ending the literal early: O'Brien becomes 'O''Brien'.
        if (c == '\'') {
            out += '\'';
        }
        out += c;
    }
    out += '\'';
    return out;
}

std::string Helper::ApplyLiteral(const char* text) {
    // Null gives an empty text here, whereas a LiteralValue made from a null pointer is absent and
    // throws.
    return text ? ApplyLiteral(std::string_view(text)) : "''";
}

std::string Helper::ApplyLiteral(bool value) {
    return value ? "1" : "0";
}

std::string Helper::ApplyLiteral(int value) {
    return ApplyLiteral(static_cast<long long>(value));
}

std::string Helper::ApplyLiteral(long value) {
    return ApplyLiteral(static_cast<long long>(value));
}

std::string Helper::ApplyLiteral(long long value) {
    std::string out;
    Base::AppendInt(out, value);
    return out;
}

std::string Helper::ApplyLiteral(float value) {
    RequireFinite(value);
    return Base::FloatText(value);
}

std::string Helper::ApplyLiteral(double value) {
    RequireFinite(value);
    return Base::DoubleText(value);
}

std::string Helper::ApplyLiteral(const Base::DateTime& value) {
    std::string out(1, '\'');
    // Year first and fixed widths make text comparison follow time order. Fractions of a second
    // are not written.
    out += value.Format("yyyy-MM-dd HH:mm:ss");
    out += '\'';
    return out;
}

std::string Helper::ApplyLiteral(const LiteralValue& value) {
    return std::visit(
        [](const auto& v) -> std::string {
            using V = std::decay_t<decltype(v)>;
            if constexpr (std::is_same_v<V, std::monostate>) {
                throw std::invalid_argument("An absent value cannot be written as an SQL literal.");
            } else if constexpr (std::is_same_v<V, std::int32_t> || std::is_same_v<V, std::int64_t>) {
                // Both widths are cast to long long to name one overload, whichever built-in type
                // std::int64_t stands for.
                return ApplyLiteral(static_cast<long long>(v));
            } else {
                return ApplyLiteral(v);
            }
        },
        value.Get());
}

std::string Helper::LeftLogicalOprTrim(std::string_view token) {
    return std::string(LeftLogicalOprTrimView(token));
}

std::string_view Helper::LeftLogicalOprTrimView(std::string_view token) {
    std::string_view t = TrimSpace(token);
    // Only one operator is removed: " AND OR x " gives "OR x".
    t.remove_prefix(LeadingOprLength(t));
    return t;
}

bool Helper::StartsWithLogicalOpr(std::string_view token) {
    while (!token.empty() && IsSpace(token.front())) {
        token.remove_prefix(1);
    }
    return LeadingOprLength(token) > 0;
}

std::string_view Helper::StripLeadingLogicalOpr(std::string_view token) {
    std::string_view t = token;
    while (!t.empty() && IsSpace(t.front())) {
        t.remove_prefix(1);
    }
    std::size_t n = LeadingOprLength(t);
    // Without an operator the original token comes back, leading white space included. With one,
    // only the front is cut, so " AND a " gives "a " and the trailing blank stays, unlike in
    // LeftLogicalOprTrimView.
    return n == 0 ? token : t.substr(n);
}

std::string Helper::Join(const std::vector<std::string>& items, std::string_view separator) {
    std::string out;
    std::size_t size = 0;
    for (const auto& i : items) {
        // Counts one separator more than is written, so the reserve always suffices: "1" and "2"
        // with ", " reserve 6 and use 4.
        size += i.size() + separator.size();
    }
    out.reserve(size);
    for (std::size_t i = 0; i < items.size(); ++i) {
        // The separator goes before every item but the first, so an empty list gives an empty text
        // and a single item stands alone.
        if (i > 0) {
            out += separator;
        }
        out += items[i];
    }
    return out;
}

}  // namespace Corvane::Framework::Services::SQLite
