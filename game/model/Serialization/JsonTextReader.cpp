/*
 * Walks one string view with a single forward cursor, pos_, which every read shares and moves past
 * what it consumed. Peek picks the kind from the first character, the matching read then checks
 * the whole token, and NextMember and NextElement handle the commas and closing brackets between
 * values. SkipValue drives the same reads in a loop to check a value without storing it, and
 * Validate builds on that. A failed read throws and leaves the cursor where it stopped;
 * DescribeNext is the one method that puts it back.
 */
#include "game/model/Serialization/JsonTextReader.h"

#include <charconv>
#include <cstdint>
#include <system_error>

#include "base/Utf8.h"

namespace EntityJson {

namespace {

bool IsDigit(char c) {
    return c >= '0' && c <= '9';
}

int HexValue(char c) {
    if (c >= '0' && c <= '9') {
        return c - '0';
    }
    if (c >= 'a' && c <= 'f') {
        return c - 'a' + 10;
    }
    if (c >= 'A' && c <= 'F') {
        return c - 'A' + 10;
    }
    return -1;
}

// Picks one to four bytes by the size of cp. For example 0x20AC takes the three-byte branch: 0xE0
// | 2, 0x80 | 0x02, 0x80 | 0x2C, so E2 82 AC. It does not look for surrogates; ScanString has
// rejected or combined them before it calls this.
void AppendUtf8(std::string& out, std::uint32_t cp) {
    if (cp < 0x80) {
        out += static_cast<char>(cp);
    } else if (cp < 0x800) {
        out += static_cast<char>(0xC0 | (cp >> 6));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    } else if (cp < 0x10000) {
        out += static_cast<char>(0xE0 | (cp >> 12));
        out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    } else {
        out += static_cast<char>(0xF0 | (cp >> 18));
        out += static_cast<char>(0x80 | ((cp >> 12) & 0x3F));
        out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    }
}

}  // namespace

JsonSyntaxError::JsonSyntaxError(const std::string& reason, std::size_t offset)
    : std::runtime_error(reason + " at offset " + std::to_string(offset)), offset_(offset) {}

// The offset reported is the current pos_, so a caller that has already stepped past the offending
// character moves pos_ back before calling this.
void JsonTextReader::Fail(const std::string& reason) const {
    throw JsonSyntaxError(reason, pos_);
}

// Only the four whitespace characters of JSON count. Any other control character stops the run and
// is left for the next read to reject.
void JsonTextReader::SkipWhitespaceRun() {
    while (pos_ < text_.size()) {
        const char c = text_[pos_];
        if (c != ' ' && c != '\t' && c != '\n' && c != '\r') {
            return;
        }
        ++pos_;
    }
}

bool JsonTextReader::AtEnd() {
    SkipWhitespace();
    return pos_ == text_.size();
}

void JsonTextReader::ExpectEnd() {
    if (!AtEnd()) {
        Fail("unexpected text after the JSON value");
    }
}

void JsonTextReader::Expect(char c) {
    SkipWhitespace();
    if (pos_ >= text_.size() || text_[pos_] != c) {
        Fail(std::string("expected '") + c + "'");
    }
    ++pos_;
}

// Compares a prefix only: "nullx" passes here, and the x fails as the next token. Near the end of
// the text substr gives a shorter view, which cannot equal the word.
void JsonTextReader::ExpectWord(std::string_view word) {
    if (text_.substr(pos_, word.size()) != word) {
        Fail("expected a value");
    }
    pos_ += word.size();
}

// Decides by one character, so "tru" is reported as Bool and fails only in ReadBool. Leading
// whitespace is consumed, the value itself is not.
JsonKind JsonTextReader::Peek() {
    SkipWhitespace();
    if (pos_ >= text_.size()) {
        Fail("expected a value, found the end of the text");
    }
    switch (text_[pos_]) {
        case '{':
            return JsonKind::Object;
        case '[':
            return JsonKind::Array;
        case '"':
            return JsonKind::String;
        case 't':
        case 'f':
            return JsonKind::Bool;
        case 'n':
            return JsonKind::Null;
        default:
            if (text_[pos_] == '-' || IsDigit(text_[pos_])) {
                return JsonKind::Number;
            }
            Fail("expected a value");
    }
}

void JsonTextReader::ReadNull() {
    SkipWhitespace();
    ExpectWord("null");
}

bool JsonTextReader::ReadBool() {
    SkipWhitespace();
    if (pos_ < text_.size() && text_[pos_] == 't') {
        ExpectWord("true");
        return true;
    }
    ExpectWord("false");
    return false;
}

// First walks the token by the JSON grammar, then converts exactly that range. The walk has to
// come first because from_chars alone would accept forms that JSON forbids, such as "inf" or "1.".
JsonNumber JsonTextReader::ReadNumber() {
    SkipWhitespace();
    const std::size_t start = pos_;
    const std::size_t size = text_.size();
    auto digits = [&] {
        const std::size_t from = pos_;
        while (pos_ < size && IsDigit(text_[pos_])) {
            ++pos_;
        }
        return pos_ - from;
    };
    bool negative = false;
    if (pos_ < size && text_[pos_] == '-') {
        negative = true;
        ++pos_;
    }
    const std::size_t intStart = pos_;
    // A leading zero stands alone. In "012" the number ends after the 0, and the 1 is then
    // rejected by whatever read follows.
    if (pos_ < size && text_[pos_] == '0') {
        ++pos_;
    } else if (digits() == 0) {
        Fail("expected a digit");
    }
    const std::size_t intDigits = pos_ - intStart;
    // Decided by spelling, not by value: "1.0" and "1e2" are read as Float.
    bool whole = true;
    if (pos_ < size && text_[pos_] == '.') {
        whole = false;
        ++pos_;
        if (digits() == 0) {
            Fail("expected a digit after the decimal point");
        }
    }
    if (pos_ < size && (text_[pos_] == 'e' || text_[pos_] == 'E')) {
        whole = false;
        ++pos_;
        if (pos_ < size && (text_[pos_] == '+' || text_[pos_] == '-')) {
            ++pos_;
        }
        if (digits() == 0) {
            Fail("expected a digit in the exponent");
        }
    }
    const char* first = text_.data() + start;
    const char* last = text_.data() + pos_;

    JsonNumber n;
    // An integer too large for its field is not an error: from_chars reports a range error and the
    // code falls through to read the same digits as a double.
    if (whole) {
        if (negative) {
            if (std::from_chars(first, last, n.i).ec == std::errc()) {
                n.kind = JsonNumber::Kind::Signed;
                return n;
            }
        } else if (std::from_chars(first, last, n.u).ec == std::errc()) {
            n.kind = JsonNumber::Kind::Unsigned;
            return n;
        }
    }
    n.kind = JsonNumber::Kind::Float;
    const auto read = std::from_chars(first, last, n.d);
    if (read.ec == std::errc()) {
        return n;
    }
    // Out of range: below the smallest double it reads as zero, above the largest it is an error.
    // The place of the first significant digit tells which.
    long long order = 0;
    bool significant = false;
    // Leaves i at the first nonzero digit of the mantissa. If there is none, the value is zero
    // whatever the exponent says.
    std::size_t i = intStart;
    for (; i < pos_ && text_[i] != 'e' && text_[i] != 'E'; ++i) {
        if (text_[i] == '.') {
            continue;
        }
        if (text_[i] != '0') {
            significant = true;
            break;
        }
    }
    if (significant) {
        // Digits before the point count up; zeros after it count down.
        const std::size_t point = intStart + intDigits;
        // order is the power of ten when the value is written as 0.d... with a nonzero first
        // digit: 123 gives 3, and 0.001 gives -2 because two zeros follow the point.
        order = i < point ? static_cast<long long>(point - i) : -static_cast<long long>(i - point - 1);
        std::size_t e = i;
        while (e < pos_ && text_[e] != 'e' && text_[e] != 'E') {
            ++e;
        }
        if (e < pos_) {
            ++e;
            const bool minus = text_[e] == '-';
            if (text_[e] == '+' || text_[e] == '-') {
                ++e;
            }
            long long exponent = 0;
            // Stopping once the exponent reaches a billion keeps a very long run of exponent
            // digits from overflowing the long long.
            for (; e < pos_ && exponent < 1'000'000'000; ++e) {
                exponent = exponent * 10 + (text_[e] - '0');
            }
            order += minus ? -exponent : exponent;
        }
    }
    // 1e400 has order 1 + 400 = 401 and fails; 1e-400 has 1 - 400 = -399 and becomes zero with its
    // sign kept. pos_ goes back so that the error points at the start of the number.
    if (significant && order > 0) {
        pos_ = start;
        Fail("number out of range");
    }
    n.d = negative ? -0.0 : 0.0;
    return n;
}

void JsonTextReader::ReadStringInto(std::string& out) {
    // ScanString only appends, so text from an earlier read must go first. NextMember passes the
    // same name string for each member.
    out.clear();
    ScanString(&out);
}

void JsonTextReader::ScanString(std::string* out) {
    Expect('"');
    const std::size_t size = text_.size();
    // Escapes always give whole, valid characters, so the text is UTF-8 exactly when every run of
    // bytes between them is; a run of ASCII bytes needs no check.
    bool valid = true;
    for (;;) {
        const std::size_t runStart = pos_;
        // Collects the bits of all bytes in the run, so its top bit tells afterwards whether any
        // byte was outside ASCII.
        unsigned char seen = 0;
        while (pos_ < size) {
            const auto c = static_cast<unsigned char>(text_[pos_]);
            if (c == '"' || c == '\\' || c < 0x20) {
                break;
            }
            seen |= c;
            ++pos_;
        }
        const std::string_view run = text_.substr(runStart, pos_ - runStart);
        // Each run is checked by itself, so a multi-byte sequence broken up by an escape is
        // invalid. The failure is raised only after the closing quote, so a grammar error later in
        // the string is reported first.
        if ((seen & 0x80) != 0 && valid) {
            valid = Base::IsValidUtf8(run);
        }
        if (out != nullptr) {
            out->append(run);
        }
        if (pos_ >= size) {
            Fail("unterminated string");
        }
        const char c = text_[pos_];
        if (c == '"') {
            ++pos_;
            break;
        }
        if (c != '\\') {
            Fail("control character in a string");
        }
        ++pos_;
        if (pos_ >= size) {
            Fail("unterminated string");
        }
        const char e = text_[pos_++];
        char plain = 0;
        switch (e) {
            case '"':
            case '\\':
            case '/':
                plain = e;
                break;
            case 'b':
                plain = '\b';
                break;
            case 'f':
                plain = '\f';
                break;
            case 'n':
                plain = '\n';
                break;
            case 'r':
                plain = '\r';
                break;
            case 't':
                plain = '\t';
                break;
            case 'u': {
                // Consumes exactly four hex digits. The length check comes first because the loop
                // indexes the text without one.
                auto hex4 = [&]() -> std::uint32_t {
                    if (pos_ + 4 > size) {
                        Fail("incomplete \\u escape");
                    }
                    std::uint32_t v = 0;
                    for (int k = 0; k < 4; ++k) {
                        const int h = HexValue(text_[pos_++]);
                        if (h < 0) {
                            Fail("invalid \\u escape");
                        }
                        v = v * 16 + static_cast<std::uint32_t>(h);
                    }
                    return v;
                };
                std::uint32_t cp = hex4();
                if (cp >= 0xDC00 && cp <= 0xDFFF) {
                    Fail("a low surrogate without a high one");
                }
                if (cp >= 0xD800 && cp <= 0xDBFF) {
                    if (text_.substr(pos_, 2) != "\\u") {
                        Fail("a high surrogate without a low one");
                    }
                    pos_ += 2;
                    const std::uint32_t low = hex4();
                    if (low < 0xDC00 || low > 0xDFFF) {
                        Fail("a high surrogate without a low one");
                    }
                    // Each half carries ten bits. For D83D DE00: 0x10000 + (0x3D << 10) + 0x200 =
                    // 0x1F600.
                    cp = 0x10000 + ((cp - 0xD800) << 10) + (low - 0xDC00);
                }
                if (out != nullptr) {
                    AppendUtf8(*out, cp);
                }
                // Goes on to the next run of the string; the character is already appended, and
                // falling out of the switch would add a stray NUL from plain.
                continue;
            }
            default:
                --pos_;
                Fail("invalid escape in a string");
        }
        if (out != nullptr) {
            *out += plain;
        }
    }
    if (!valid) {
        Fail("a string that is not UTF-8");
    }
}

std::string JsonTextReader::ReadString() {
    std::string out;
    ReadStringInto(out);
    return out;
}

// Keeps the open brackets on a stack. For {"a":[1]} it pushes '{', reads the name and colon,
// pushes '[', reads 1, then pops on ']' and on '}' and returns with the stack empty.
void JsonTextReader::SkipValue() {
    // Iterative, so that deep nesting costs memory for one byte per level and no stack.
    std::vector<char> open;
    for (;;) {
        bool closed = false;
        switch (Peek()) {
            case JsonKind::Object:
                ++pos_;
                SkipWhitespace();
                // An empty container is accepted only right after its opening bracket. After a
                // comma the code goes on to a name or to Peek, so "[1,]" fails there.
                if (pos_ < text_.size() && text_[pos_] == '}') {
                    ++pos_;
                    closed = true;
                } else {
                    open.push_back('{');
                    ScanString(nullptr);
                    Expect(':');
                }
                break;
            case JsonKind::Array:
                ++pos_;
                SkipWhitespace();
                if (pos_ < text_.size() && text_[pos_] == ']') {
                    ++pos_;
                    closed = true;
                } else {
                    open.push_back('[');
                }
                break;
            case JsonKind::String:
                ScanString(nullptr);
                closed = true;
                break;
            case JsonKind::Number:
                ReadNumber();
                closed = true;
                break;
            case JsonKind::Bool:
                ReadBool();
                closed = true;
                break;
            // Null is the one kind left that Peek can return.
            default:
                ReadNull();
                closed = true;
                break;
        }
        // After a complete value: close containers until one wants another value.
        while (closed) {
            if (open.empty()) {
                return;
            }
            SkipWhitespace();
            if (pos_ >= text_.size()) {
                Fail("unterminated container");
            }
            const char c = text_[pos_++];
            if (c == ',') {
                if (open.back() == '{') {
                    ScanString(nullptr);
                    Expect(':');
                }
                closed = false;
            } else if ((c == '}' && open.back() == '{') || (c == ']' && open.back() == '[')) {
                // closed stays true here, because a container that has just ended is itself a
                // complete value inside its parent.
                open.pop_back();
            } else {
                --pos_;
                Fail(open.back() == '{' ? "expected ',' or '}'" : "expected ',' or ']'");
            }
        }
    }
}

bool JsonTextReader::NextMember(bool& first, std::string& name) {
    SkipWhitespace();
    if (pos_ >= text_.size()) {
        Fail("unterminated object");
    }
    if (first) {
        first = false;
        if (text_[pos_] == '}') {
            ++pos_;
            return false;
        }
    } else {
        const char c = text_[pos_];
        if (c == '}') {
            ++pos_;
            return false;
        }
        if (c != ',') {
            Fail("expected ',' or '}'");
        }
        ++pos_;
    }
    ReadStringInto(name);
    Expect(':');
    // Puts position() on the first byte of the value. JsonTextSource::Members compares positions
    // to see whether its callback read the value, and a callback that only peeks would otherwise
    // move past whitespace and seem to have read it.
    SkipWhitespace();
    return true;
}

bool JsonTextReader::NextElement(bool& first) {
    SkipWhitespace();
    if (pos_ >= text_.size()) {
        Fail("unterminated array");
    }
    if (first) {
        first = false;
        if (text_[pos_] == ']') {
            ++pos_;
            return false;
        }
        // The closing bracket has been ruled out but the element is not checked yet; reading it
        // does that.
        return true;
    }
    const char c = text_[pos_];
    if (c == ']') {
        ++pos_;
        return false;
    }
    if (c != ',') {
        Fail("expected ',' or ']'");
    }
    ++pos_;
    // Needed for the same position comparison in JsonTextSource::Elements. A ']' after the comma
    // still returns true, and the read of the element then fails.
    SkipWhitespace();
    return true;
}

std::string JsonTextReader::DescribeNext() {
    const std::size_t at = pos_;
    std::string text;
    // Numbers and booleans are really read to show their value, so a malformed or out-of-range one
    // ends in the catch. Other kinds are named from their first character alone.
    try {
        const JsonKind kind = Peek();
        if (kind == JsonKind::Number) {
            text = ReadNumber().Describe();
        } else if (kind == JsonKind::Bool) {
            text = ReadBool() ? "true" : "false";
        } else {
            text = DescribeKind(kind);
        }
    } catch (const JsonSyntaxError&) {
        text = "text that is not JSON";
    }
    pos_ = at;
    return text;
}

void JsonTextReader::Validate(std::string_view text) {
    JsonTextReader reader(text);
    // Empty or blank text fails here, since Peek finds no value to start.
    reader.SkipValue();
    reader.ExpectEnd();
}

}  // namespace EntityJson
