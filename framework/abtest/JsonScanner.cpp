/*
 * Walks JSON text by recursive descent, moving one position forward and building no tree. ValueAt
 * looks at the next character and hands over to String, Number, Literal or itself; Value and
 * StringToken then cut out the stretch that was passed. The returned views point into the caller's
 * text, which must outlive them. Text after a value is not looked at, so a caller that wants a
 * single value must also ask AtEnd.
 */
#include "framework/abtest/JsonScanner.h"

#include <nlohmann/json.hpp>

#include "base/Utf8.h"

namespace Corvane::Framework::Services::ABTest {

namespace {

bool IsDigit(char c) {
    return c >= '0' && c <= '9';
}

bool IsHex(char c) {
    return IsDigit(c) || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F');
}

}  // namespace

void JsonScanner::Fail(const char* what) const {
    // The library counts positions from one, hence the added 1.
    throw nlohmann::json::parse_error::create(101, pos_ + 1, std::string("syntax error: ") + what, nullptr);
}

std::size_t JsonScanner::SkipWhitespace() {
    while (pos_ < text_.size()) {
        const char c = text_[pos_];
        if (c != ' ' && c != '\t' && c != '\n' && c != '\r') {
            break;
        }
        ++pos_;
    }
    return pos_;
}

char JsonScanner::Peek() {
    return SkipWhitespace() < text_.size() ? text_[pos_] : '\0';
}

void JsonScanner::Expect(char c) {
    // Peek gives '\0' at the end of the text as well as for a real NUL byte, so the bounds test
    // tells the two apart.
    if (Peek() != c || pos_ >= text_.size()) {
        Fail("unexpected character");
    }
    ++pos_;
}

bool JsonScanner::Take(char c) {
    if (Peek() == c && pos_ < text_.size()) {
        ++pos_;
        return true;
    }
    return false;
}

std::string_view JsonScanner::Value() {
    // White space is skipped before start is taken, so the returned text begins at the value
    // itself.
    SkipWhitespace();
    const std::size_t start = pos_;
    ValueAt(0);
    return text_.substr(start, pos_ - start);
}

std::string_view JsonScanner::StringToken() {
    if (Peek() != '"') {
        Fail("a string was expected");
    }
    const std::size_t start = pos_;
    String();
    return text_.substr(start, pos_ - start);
}

std::string JsonScanner::Decode(std::string_view token) {
    const std::string_view inner = token.substr(1, token.size() - 2);
    if (inner.find('\\') == std::string_view::npos) {
        return std::string(inner);
    }
    return nlohmann::json::parse(token).get<std::string>();
}

void JsonScanner::ValueAt(int depth) {
    // This bounds the recursion. The outermost value has depth 0, so 257 nested empty arrays pass
    // and 258 throw.
    if (depth > MaxDepth) {
        Fail("nested too deeply");
    }
    switch (Peek()) {
        case '{':
            ++pos_;
            if (Take('}')) {
                return;
            }
            do {
                (void)StringToken();
                Expect(':');
                SkipWhitespace();
                ValueAt(depth + 1);
            } while (Take(','));
            Expect('}');
            return;
        case '[':
            ++pos_;
            if (Take(']')) {
                return;
            }
            // A comma commits the loop to another value, so "[1,]" fails when ValueAt meets the
            // bracket.
            do {
                SkipWhitespace();
                ValueAt(depth + 1);
            } while (Take(','));
            Expect(']');
            return;
        case '"':
            String();
            return;
        case 't':
            Literal("true");
            return;
        case 'f':
            Literal("false");
            return;
        case 'n':
            Literal("null");
            return;
        // The end of the text also lands here, as '\0', and Number refuses it.
        default:
            Number();
            return;
    }
}

void JsonScanner::String() {
    ++pos_;  // the opening quote
    const std::size_t start = pos_;
    bool beyondAscii = false;
    while (pos_ < text_.size()) {
        const char c = text_[pos_];
        if (c == '"') {
            // The UTF-8 check runs only if a byte from 0x80 up was seen; plain ASCII needs none.
            if (beyondAscii && !::Base::IsValidUtf8(text_.substr(start, pos_ - start))) {
                Fail("a string that is not UTF-8");
            }
            ++pos_;
            return;
        }
        beyondAscii = beyondAscii || static_cast<unsigned char>(c) >= 0x80;
        if (static_cast<unsigned char>(c) < 0x20) {
            Fail("a control character in a string");
        }
        if (c == '\\') {
            if (pos_ + 1 >= text_.size()) {
                break;
            }
            const char e = text_[pos_ + 1];
            if (e == 'u') {
                // The escape takes six bytes: backslash, "u" and four hex digits.
                if (pos_ + 6 > text_.size() || !IsHex(text_[pos_ + 2]) || !IsHex(text_[pos_ + 3]) ||
                    !IsHex(text_[pos_ + 4]) || !IsHex(text_[pos_ + 5])) {
                    Fail("a bad \\u escape");
                }
                pos_ += 6;
                continue;
            }
            if (e != '"' && e != '\\' && e != '/' && e != 'b' && e != 'f' && e != 'n' && e != 'r' &&
                e != 't') {
                Fail("a bad escape");
            }
            // Both bytes are passed together, so an escaped quote does not end the string.
            pos_ += 2;
            continue;
        }
        ++pos_;
    }
    Fail("an unterminated string");
}

void JsonScanner::Number() {
    const std::size_t start = pos_;
    if (pos_ < text_.size() && text_[pos_] == '-') {
        ++pos_;
    }
    if (pos_ < text_.size() && text_[pos_] == '0') {
        // A leading zero stands alone: for "01" the scan stops after "0" and leaves "1" to the
        // caller.
        ++pos_;
    } else if (pos_ < text_.size() && IsDigit(text_[pos_])) {
        while (pos_ < text_.size() && IsDigit(text_[pos_])) {
            ++pos_;
        }
    } else {
        // Going back makes the error point at the start of the value, for example at the minus
        // sign of "-x".
        pos_ = start;
        Fail("a value was expected");
    }
    if (pos_ < text_.size() && text_[pos_] == '.') {
        ++pos_;
        if (pos_ >= text_.size() || !IsDigit(text_[pos_])) {
            Fail("a digit was expected");
        }
        while (pos_ < text_.size() && IsDigit(text_[pos_])) {
            ++pos_;
        }
    }
    if (pos_ < text_.size() && (text_[pos_] == 'e' || text_[pos_] == 'E')) {
        ++pos_;
        if (pos_ < text_.size() && (text_[pos_] == '+' || text_[pos_] == '-')) {
            ++pos_;
        }
        if (pos_ >= text_.size() || !IsDigit(text_[pos_])) {
            Fail("a digit was expected");
        }
        while (pos_ < text_.size() && IsDigit(text_[pos_])) {
            ++pos_;
        }
    }
}

void JsonScanner::Literal(std::string_view word) {
    // substr stops at the end of the text, so a cut-off "tru" compares unequal and is not read
    // past its end.
    if (text_.substr(pos_, word.size()) != word) {
        Fail("a literal was expected");
    }
    pos_ += word.size();
}

}  // namespace Corvane::Framework::Services::ABTest
