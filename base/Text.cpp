/*
 * Converts numbers to and from culture-independent text on top of std::to_chars and
 * std::from_chars, and offers a few ASCII string helpers. Default output takes the shortest
 * scientific digits and lays them out again as plain or exponent text. A format spec is dispatched
 * on its first character, or treated as a custom pattern when it holds only pattern characters;
 * specs that fit neither end in the shortest form. The Append functions add to the caller's string
 * and leave its earlier content alone, and no state is shared between calls.
 */
#include "base/Text.h"

#include <charconv>
#include <cmath>
#include <cstring>
#include <system_error>

namespace Base {

void AppendInt(std::string& out, long long value) {
    // The longest 64-bit decimal text has 20 characters, so the conversion cannot run out of room
    // and its error code needs no check.
    char buf[24];
    auto r = std::to_chars(buf, buf + sizeof buf, value);
    out.append(buf, r.ptr);
}

void AppendUInt(std::string& out, unsigned long long value) {
    char buf[24];
    auto r = std::to_chars(buf, buf + sizeof buf, value);
    out.append(buf, r.ptr);
}

namespace {

// Lays out scientific digits ("d.ddde±x") the invariant way: plain digits for exponents from -4
// up to, not including, plainBelow, otherwise the mantissa and an exponent of at least two digits
// after exponentMark.
void LayoutShortest(std::string& out, const char* sci, std::size_t len, int plainBelow = 15,
                    char exponentMark = 'E') {
    std::string_view s(sci, len);
    bool negative = !s.empty() && s[0] == '-';
    if (negative) {
        s.remove_prefix(1);
    }
    // The input must contain an 'e'; callers pass only finite values formatted as scientific,
    // which guarantees it.
    std::size_t e = s.find('e');
    std::string digits;
    for (char c : s.substr(0, e)) {
        if (c != '.') {
            digits.push_back(c);
        }
    }
    int exp = 0;
    // from_chars rejects a leading '+', so it is stepped over, while a '-' is left for it to read.
    std::from_chars(s.data() + e + 1 + (s[e + 1] == '+' ? 1 : 0), s.data() + s.size(), exp);
    // Trailing zeros carry no information here, since exp alone fixes the decimal point; the plain
    // layout adds back those it needs. One digit is always kept.
    while (digits.size() > 1 && digits.back() == '0') {
        digits.pop_back();
    }
    if (negative) {
        out.push_back('-');
    }
    if (exp >= -5 + 1 && exp < plainBelow) {
        if (exp < 0) {
            out += "0.";
            // For 1.5e-03 the digits are "15" and exp is -3, so two zeros follow "0." and the
            // result is 0.0015.
            out.append(static_cast<std::size_t>(-exp - 1), '0');
            out += digits;
        } else {
            // An exponent of 3 means four integer digits: 1.5e+03 pads "15" to 1500, while
            // 1.2345e+02 splits "12345" after three digits into 123.45.
            std::size_t intLen = static_cast<std::size_t>(exp) + 1;
            if (digits.size() <= intLen) {
                out += digits;
                out.append(intLen - digits.size(), '0');
            } else {
                out.append(digits, 0, intLen);
                out.push_back('.');
                out.append(digits, intLen, std::string::npos);
            }
        }
    } else {
        out.push_back(digits[0]);
        if (digits.size() > 1) {
            out.push_back('.');
            out.append(digits, 1, std::string::npos);
        }
        out.push_back(exponentMark);
        out.push_back(exp < 0 ? '-' : '+');
        int a = exp < 0 ? -exp : exp;
        // Pads the exponent to two digits, as in 1E-05; longer exponents are written in full.
        if (a < 10) {
            out.push_back('0');
        }
        AppendInt(out, a);
    }
}

// Works in the value's own type, because the shortest digits depend on it: 0.1f gives "0.1" as a
// float, but would give 0.10000000149011612 once widened to double.
template <class F>
void AppendShortest(std::string& out, F value) {
    // NaN, the infinities and zero are settled first; the first two have no exponent for
    // LayoutShortest to find.
    if (std::isnan(value)) {
        out += "NaN";
        return;
    }
    if (std::isinf(value)) {
        out += value > 0 ? "Infinity" : "-Infinity";
        return;
    }
    if (value == 0) {
        out += std::signbit(value) ? "-0" : "0";
        return;
    }
    char buf[64];
    auto r = std::to_chars(buf, buf + sizeof buf, value, std::chars_format::scientific);
    LayoutShortest(out, buf, static_cast<std::size_t>(r.ptr - buf));
}

// Reads the number after the format letter. "F" gives the fallback, "F3" gives 3, and "F1x" or
// "F100" gives -1, which callers must treat as malformed.
int ParsePrecision(std::string_view spec, int fallback) {
    if (spec.size() <= 1) {
        return fallback;
    }
    int p = 0;
    auto r = std::from_chars(spec.data() + 1, spec.data() + spec.size(), p);
    if (r.ec != std::errc() || r.ptr != spec.data() + spec.size() || p < 0 || p > 99) {
        return -1;
    }
    return p;
}

void InsertGroupSeparators(std::string& digits) {
    // digits holds an optional '-' then integer digits then maybe '.fraction'
    std::size_t start = (!digits.empty() && digits[0] == '-') ? 1 : 0;
    std::size_t end = digits.find('.');
    if (end == std::string::npos) {
        end = digits.size();
    }
    // Works from right to left so that an insertion does not move the positions still to come. In
    // "-1234567.5" the point is at 8, so commas go in at 5 and then 2, giving "-1,234,567.5".
    // Stopping at start keeps "-123" from becoming "-,123".
    for (std::ptrdiff_t pos = static_cast<std::ptrdiff_t>(end) - 3; pos > static_cast<std::ptrdiff_t>(start);
         pos -= 3) {
        digits.insert(static_cast<std::size_t>(pos), 1, ',');
    }
}

std::string FixedText(double value, int precision) {
    // Fits the largest double, with 309 integer digits, at the highest precision ParsePrecision
    // allows, 99. An empty result means the text did not fit.
    char buf[512];
    auto r = std::to_chars(buf, buf + sizeof buf, value, std::chars_format::fixed, precision);
    if (r.ec != std::errc()) {
        return std::string();
    }
    std::string s(buf, r.ptr);
    // "-0.00" is written as "0.00" by the invariant culture since negative zero rounds away.
    bool allZero = true;
    for (char c : s) {
        if (c >= '1' && c <= '9') {
            allZero = false;
        }
    }
    if (allZero && !s.empty() && s[0] == '-') {
        s.erase(0, 1);
    }
    return s;
}

// Standard formats begin with a letter, so they can never be mistaken for a pattern.
bool IsCustomPattern(std::string_view spec) {
    if (spec.empty()) {
        return false;
    }
    for (char c : spec) {
        if (c != '0' && c != '#' && c != '.' && c != ',') {
            return false;
        }
    }
    return true;
}

// Formats with maxFrac places, trims the optional ones, then pads and groups the integer part. For
// 1234.5 and "#,##0.00" both fraction counts are 2, minInt is 1 and group is set, so the steps
// give 1234.50 and then 1,234.50.
void AppendCustom(std::string& out, double value, std::string_view spec) {
    std::size_t dot = spec.find('.');
    std::string_view intPart = spec.substr(0, dot);
    std::string_view frac = dot == std::string_view::npos ? std::string_view() : spec.substr(dot + 1);
    int minFrac = 0, maxFrac = 0;
    for (char c : frac) {
        if (c == '0') {
            ++minFrac, ++maxFrac;
        } else if (c == '#') {
            ++maxFrac;
        }
    }
    int minInt = 0;
    for (char c : intPart) {
        if (c == '0') {
            ++minInt;
        }
    }
    bool group = intPart.find(',') != std::string_view::npos;
    std::string s = FixedText(value, maxFrac);
    std::size_t p = s.find('.');
    if (p != std::string::npos) {
        std::size_t keep = s.size();
        // Only zeros beyond the required places may go: 1.5 with "0.0##" starts as 1.500 and stops
        // at 1.5. The point itself goes when no fraction digit is left.
        while (keep > p + 1 + static_cast<std::size_t>(minFrac) && s[keep - 1] == '0') {
            --keep;
        }
        s.resize(keep);
        if (s.back() == '.') {
            s.pop_back();
        }
    }
    bool neg = !s.empty() && s[0] == '-';
    std::string body = neg ? s.substr(1) : s;
    std::size_t ip = body.find('.');
    std::string ints = body.substr(0, ip);
    std::string rest = ip == std::string::npos ? std::string() : body.substr(ip);
    // Without a '0' in the integer part a lone zero is not shown: 0.5 with "#.##" gives ".5".
    if (ints == "0" && minInt == 0) {
        ints.clear();
    }
    while (static_cast<int>(ints.size()) < minInt) {
        ints.insert(0, 1, '0');
    }
    std::string res = ints + rest;
    // Grouping comes after the padding so that added zeros are grouped too: 7 with "0,000" becomes
    // 0007 and then 0,007. The sign is put back last, so it does not count as a digit.
    if (group) {
        InsertGroupSeparators(res);
    }
    if (neg && res.find_first_of("123456789") != std::string::npos) {
        out.push_back('-');
    }
    out += res;
}

}  // namespace

void AppendDouble(std::string& out, double value) {
    AppendShortest(out, value);
}
void AppendFloat(std::string& out, float value) {
    AppendShortest(out, value);
}

std::string DoubleText(double value) {
    std::string s;
    AppendDouble(s, value);
    return s;
}
std::string FloatText(float value) {
    std::string s;
    AppendFloat(s, value);
    return s;
}

void AppendFormattedInteger(std::string& out, long long value, std::string_view spec) {
    if (spec.empty()) {
        AppendInt(out, value);
        return;
    }
    char kind = spec[0];
    if (kind == 'X' || kind == 'x') {
        int width = ParsePrecision(spec, 0);
        char buf[32];
        // The cast makes a negative value print as its 64-bit two's complement, so -1 gives
        // sixteen f digits.
        auto r = std::to_chars(buf, buf + sizeof buf, static_cast<unsigned long long>(value), 16);
        std::string hex(buf, r.ptr);
        if (kind == 'X') {
            hex = ToUpperAscii(hex);
        }
        // A malformed width arrives as -1 and simply means no padding. 255 with "X4" gives 00FF.
        if (width > 0 && static_cast<int>(hex.size()) < width) {
            out.append(static_cast<std::size_t>(width) - hex.size(), '0');
        }
        out += hex;
        return;
    }
    if (kind == 'D' || kind == 'd') {
        int width = ParsePrecision(spec, 0);
        std::string digits;
        // Negating in unsigned arithmetic is well defined even for the smallest long long, whose
        // magnitude does not fit the signed type.
        AppendUInt(digits, value < 0 ? 0ULL - static_cast<unsigned long long>(value)
                                     : static_cast<unsigned long long>(value));
        if (value < 0) {
            out.push_back('-');
        }
        // The width counts digits and not the sign, so -5 with "D3" gives -005.
        if (width > 0 && static_cast<int>(digits.size()) < width) {
            out.append(static_cast<std::size_t>(width) - digits.size(), '0');
        }
        out += digits;
        return;
    }
    // Remaining specs share the floating-point code, so 1234567 with "N0" gives 1,234,567.
    AppendFormattedDouble(out, static_cast<double>(value), spec, false);
}

void AppendFormattedUnsigned(std::string& out, unsigned long long value, std::string_view spec) {
    if (spec.empty() || ((spec[0] == 'D' || spec[0] == 'd') && spec.size() == 1)) {
        AppendUInt(out, value);
        return;
    }
    // The value fits the signed type here, so the cast keeps it unchanged.
    if (value <= static_cast<unsigned long long>(INT64_MAX)) {
        AppendFormattedInteger(out, static_cast<long long>(value), spec);
        return;
    }
    AppendUInt(out, value);
}

// A case that can use its spec appends and returns; one that finds it malformed breaks out to the
// shortest form at the end. isFloat matters only for that form, where it restores the shorter
// float digits.
void AppendFormattedDouble(std::string& out, double value, std::string_view spec, bool isFloat) {
    auto shortest = [&] {
        if (isFloat) {
            AppendFloat(out, static_cast<float>(value));
        } else {
            AppendDouble(out, value);
        }
    };
    if (spec.empty()) {
        shortest();
        return;
    }
    // Specs do not apply to NaN and the infinities, which have no digits to round or group.
    if (std::isnan(value) || std::isinf(value)) {
        shortest();
        return;
    }
    if (IsCustomPattern(spec)) {
        AppendCustom(out, value, spec);
        return;
    }
    char kind = spec[0];
    switch (kind) {
        case 'F':
        case 'f': {
            int p = ParsePrecision(spec, 2);
            if (p < 0) {
                break;
            }
            out += FixedText(value, p);
            return;
        }
        case 'N':
        case 'n': {
            int p = ParsePrecision(spec, 2);
            if (p < 0) {
                break;
            }
            std::string s = FixedText(value, p);
            InsertGroupSeparators(s);
            out += s;
            return;
        }
        case 'P':
        case 'p': {
            int p = ParsePrecision(spec, 2);
            if (p < 0) {
                break;
            }
            // The value is a fraction of one: 0.1234 gives "12.34 %".
            std::string s = FixedText(value * 100.0, p);
            InsertGroupSeparators(s);
            out += s;
            out += " %";
            return;
        }
        case 'E':
        case 'e': {
            int p = ParsePrecision(spec, 6);
            if (p < 0) {
                break;
            }
            char buf[512];
            auto r = std::to_chars(buf, buf + sizeof buf, value, std::chars_format::scientific, p);
            std::string s(buf, r.ptr);
            std::size_t e = s.find('e');
            std::string mant = s.substr(0, e);
            char sign = s[e + 1];
            std::string ex = s.substr(e + 2);
            // to_chars writes at least two exponent digits but this format needs three: 1234.5
            // with "E2" gives 1.23E+003.
            while (ex.size() < 3) {
                ex.insert(0, 1, '0');
            }
            out += mant;
            out.push_back(kind);
            out.push_back(sign);
            out += ex;
            return;
        }
        case 'G':
        case 'g': {
            // Gn: rounded to n significant digits, trailing zeros dropped; G and G0 are the
            // shortest form.
            const int p = ParsePrecision(spec, 0);
            if (p <= 0) {
                break;
            }
            if (value == 0) {
                out += std::signbit(value) ? "-0" : "0";
                return;
            }
            char buf[512];
            // One significant digit stands before the point, hence p - 1. The same p is the limit
            // for plain layout: 1234.5 gives 1.23E+03 with "G3", as its exponent 3 is not below 3,
            // but 1234.5 with "G5".
            auto r = std::to_chars(buf, buf + sizeof buf, value, std::chars_format::scientific, p - 1);
            LayoutShortest(out, buf, static_cast<std::size_t>(r.ptr - buf), p, kind == 'G' ? 'E' : 'e');
            return;
        }
        case 'R':
        case 'r':
            if (spec.size() == 1) {
                shortest();
                return;
            }
            break;
        default:
            break;
    }
    shortest();
}

std::optional<long long> ParseInt64(std::string_view text) {
    if (text.empty()) {
        return std::nullopt;
    }
    // from_chars takes a '-' but no '+', so the plus is removed here. A lone "+" leaves nothing to
    // read and fails below.
    if (text[0] == '+') {
        text.remove_prefix(1);
    }
    long long v = 0;
    auto r = std::from_chars(text.data(), text.data() + text.size(), v);
    // The pointer check rejects trailing characters, as in "12a"; the error code catches missing
    // digits and values out of range.
    if (r.ec != std::errc() || r.ptr != text.data() + text.size()) {
        return std::nullopt;
    }
    return v;
}

std::optional<double> ParseDouble(std::string_view text) {
    if (text.empty()) {
        return std::nullopt;
    }
    if (text[0] == '+') {
        text.remove_prefix(1);
    }
    // These spellings match what AppendShortest writes, so its special values can be read back.
    if (text == "NaN") {
        return std::nan("");
    }
    if (text == "Infinity") {
        return HUGE_VAL;
    }
    if (text == "-Infinity") {
        return -HUGE_VAL;
    }
    double v = 0;
    auto r = std::from_chars(text.data(), text.data() + text.size(), v);
    if (r.ec != std::errc() || r.ptr != text.data() + text.size()) {
        return std::nullopt;
    }
    return v;
}

// Parses straight into a float rather than through ParseDouble, which would round twice.
std::optional<float> ParseFloat(std::string_view text) {
    if (text.empty()) {
        return std::nullopt;
    }
    if (text[0] == '+') {
        text.remove_prefix(1);
    }
    if (text == "NaN") {
        return std::nanf("");
    }
    if (text == "Infinity") {
        return HUGE_VALF;
    }
    if (text == "-Infinity") {
        return -HUGE_VALF;
    }
    float v = 0;
    auto r = std::from_chars(text.data(), text.data() + text.size(), v);
    if (r.ec != std::errc() || r.ptr != text.data() + text.size()) {
        return std::nullopt;
    }
    return v;
}

// Changes only the bytes A to Z, so multi-byte UTF-8 sequences pass through intact.
std::string ToLowerAscii(std::string_view text) {
    std::string s(text);
    for (char& c : s) {
        if (c >= 'A' && c <= 'Z') {
            c = static_cast<char>(c - 'A' + 'a');
        }
    }
    return s;
}

std::string ToUpperAscii(std::string_view text) {
    std::string s(text);
    for (char& c : s) {
        if (c >= 'a' && c <= 'z') {
            c = static_cast<char>(c - 'a' + 'A');
        }
    }
    return s;
}

bool EqualsIgnoreCaseAscii(std::string_view a, std::string_view b) {
    // Folding ASCII case never changes the length, so differing sizes settle the answer.
    if (a.size() != b.size()) {
        return false;
    }
    for (std::size_t i = 0; i < a.size(); ++i) {
        char x = a[i], y = b[i];
        if (x >= 'A' && x <= 'Z') {
            x = static_cast<char>(x - 'A' + 'a');
        }
        if (y >= 'A' && y <= 'Z') {
            y = static_cast<char>(y - 'A' + 'a');
        }
        if (x != y) {
            return false;
        }
    }
    return true;
}

// The result is a view into the caller's characters and must not outlive them. Text made only of
// whitespace gives an empty view.
std::string_view TrimAscii(std::string_view text) {
    auto ws = [](char c) {
        return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\f' || c == '\v';
    };
    while (!text.empty() && ws(text.front())) {
        text.remove_prefix(1);
    }
    while (!text.empty() && ws(text.back())) {
        text.remove_suffix(1);
    }
    return text;
}

}  // namespace Base
