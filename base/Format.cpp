/*
 * Fills numbered placeholders in a pattern with the text of the arguments. One template scans the
 * pattern once from left to right, for Value and FormatArg alike, since it needs nothing from them
 * but AppendTo. Literal runs are copied whole, and each placeholder body goes to ParsePlaceholder,
 * whose false result makes the scanner copy the placeholder unchanged. The Format overloads
 * reserve a buffer and pass it to FormatTo.
 */
#include "base/Format.h"

#include <charconv>

namespace Base {

namespace {

// Reads a placeholder's body, "index[,alignment][:format]", with blanks allowed around the
// index and the alignment. False when it is malformed.
[[nodiscard]] bool ParsePlaceholder(std::string_view body, std::size_t& index, int& align,
                                    std::string_view& spec) {
    // The common case first: one or two digits and nothing else.
    if (body.size() == 1 && body[0] >= '0' && body[0] <= '9') {
        // Only a single digit takes this path; an index such as 10 goes through the full parse
        // below.
        index = static_cast<std::size_t>(body[0] - '0');
        align = 0;
        spec = {};
        return true;
    }
    // The colon is found first and the comma sought only before it, so a comma inside the format
    // is not taken for an alignment.
    std::size_t colon = body.find(':');
    std::string_view head = body.substr(0, colon);
    spec = colon == std::string_view::npos ? std::string_view() : body.substr(colon + 1);
    std::size_t comma = head.find(',');
    std::string_view indexText = TrimAscii(head.substr(0, comma));
    if (indexText.empty()) {
        return false;
    }
    // std::from_chars stops at the first non-digit and still succeeds, so without this loop "1x"
    // would pass as index 1.
    for (char d : indexText) {
        if (d < '0' || d > '9') {
            return false;
        }
    }
    auto r = std::from_chars(indexText.data(), indexText.data() + indexText.size(), index);
    if (r.ec != std::errc()) {
        return false;
    }
    align = 0;
    if (comma != std::string_view::npos) {
        std::string_view alignText = TrimAscii(head.substr(comma + 1));
        auto a = std::from_chars(alignText.data(), alignText.data() + alignText.size(), align);
        // The end pointer must reach the end of the text, which rejects "5x"; a leading plus is
        // rejected too, as std::from_chars does not accept it.
        if (alignText.empty() || a.ec != std::errc() || a.ptr != alignText.data() + alignText.size() ||
            align <= -10000 || align >= 10000) {
            return false;
        }
    }
    return true;
}

template <class Arg>
void FormatArgs(std::string& out, std::string_view p, std::span<const Arg> args) {
    const char* const begin = p.data();
    const char* const end = begin + p.size();
    const char* s = begin;
    while (s < end) {
        // Copy the literal run up to the next brace in one piece.
        const char* run = s;
        while (s < end && *s != '{' && *s != '}') {
            ++s;
        }
        if (s != run) {
            out.append(run, static_cast<std::size_t>(s - run));
            if (s == end) {
                return;
            }
        }
        if (*s == '}') {
            // A doubled closing brace gives one brace, and so does a single one outside a
            // placeholder.
            out.push_back('}');
            s += (s + 1 < end && s[1] == '}') ? 2 : 1;
            continue;
        }
        if (s + 1 < end && s[1] == '{') {
            out.push_back('{');
            s += 2;
            continue;
        }
        // Placeholders are short: a plain loop finds their end sooner than a library search.
        const char* close = s + 1;
        // The first closing brace ends the placeholder, so a format cannot contain one.
        while (close < end && *close != '}') {
            ++close;
        }
        if (close == end) {
            // With no closing brace, everything from the opening brace on is copied as written.
            out.append(s, static_cast<std::size_t>(end - s));
            return;
        }
        std::size_t index = 0;
        int align = 0;
        std::string_view spec;
        if (!ParsePlaceholder(std::string_view(s + 1, static_cast<std::size_t>(close - s - 1)), index, align,
                              spec) ||
            index >= args.size()) {
            // With two arguments, "{5}" stays in the output, braces included.
            out.append(s, static_cast<std::size_t>(close - s + 1));
            s = close + 1;
            continue;
        }
        // Without an alignment the text goes straight into the output; padding needs its length
        // first, hence the temporary string below.
        if (align == 0) {
            args[index].AppendTo(out, spec);
        } else {
            std::string text;
            args[index].AppendTo(text, spec);
            // The width is a minimum counted in bytes, and longer text is not cut. For "ab", an
            // alignment of 5 puts three blanks before it and -5 puts them after.
            std::size_t width = static_cast<std::size_t>(align < 0 ? -align : align);
            std::size_t pad = text.size() < width ? width - text.size() : 0;
            if (align > 0) {
                out.append(pad, ' ');
            }
            out += text;
            if (align < 0) {
                out.append(pad, ' ');
            }
        }
        s = close + 1;
    }
}

}  // namespace

void FormatTo(std::string& out, std::string_view pattern, std::span<const Value> args) {
    FormatArgs(out, pattern, args);
}

void FormatTo(std::string& out, std::string_view pattern, std::span<const FormatArg> args) {
    FormatArgs(out, pattern, args);
}

std::string Format(std::string_view pattern, std::span<const Value> args) {
    std::string out;
    // The 16 bytes per argument are only a starting size; the string grows when the text is
    // longer.
    out.reserve(pattern.size() + 16 * args.size());
    FormatTo(out, pattern, args);
    return out;
}

std::string Format(std::string_view pattern, std::span<const FormatArg> args) {
    std::string out;
    out.reserve(pattern.size() + 16 * args.size());
    FormatTo(out, pattern, args);
    return out;
}

}  // namespace Base
