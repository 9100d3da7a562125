/*
 * Walks a JSON text once, left to right, and calls a handler for each token. Parse is a state
 * machine: its state says what may come next, and a stack of open brackets says which container a
 * comma or closing bracket belongs to. It passes strings, numbers and literals to helpers that
 * move the shared read position past what they accept. Because calls are made while scanning, a
 * handler should treat what it collected as provisional until Parse returns true.
 */
#pragma once

#include <charconv>
#include <cmath>
#include <cstdint>
#include <string>
#include <string_view>
#include <system_error>
#include <vector>

namespace Corvane::Framework::Services::SocialNetwork::Facebook::Requests {

// A strict JSON reader that hands each token to a handler as it goes, without building a document:
//   null(), boolean(b), number_integer(int64) for negative integers, number_unsigned(uint64) for
//   the others, number_float() for every other number, string(text), start_object(), key(text),
//   end_object(), start_array(), end_array()
// (texts are views, valid during the call, with their escapes decoded). It takes and refuses exactly
// what the framework's JSON library does with its default settings: one value with white space
// around it after an optional UTF-8 byte-order mark (a NUL byte where a token would start ends the
// input), well-formed UTF-8 in strings, escaped control
// characters and paired surrogates, integers beyond 64 bits read as floats, and no float that
// overflows to infinity. Parse returns false on the first fault; the handler may have seen tokens
// before it.
template <class Handler>
class JsonEventScanner {
public:
    // Neither the text nor the handler is copied, so both have to outlive the scanner. Parse moves
    // the read position forward for good, so each scanner serves one text once.
    JsonEventScanner(std::string_view text, Handler& handler)
        : p_(reinterpret_cast<const unsigned char*>(text.data())),
          end_(p_ + text.size()),
          handler_(handler) {}

    // Nesting is tracked on the heap stack and not by recursion, so deep input does not deepen the
    // call stack. Values returned by the handler are ignored, so it cannot stop the scan by
    // returning false.
    [[nodiscard]] bool Parse() {
        // No JSON token starts with 0xEF, so this byte has to begin a complete three-byte mark; a
        // partial one is refused.
        if (p_ != end_ && *p_ == 0xEF) {
            if (end_ - p_ < 3 || p_[1] != 0xBB || p_[2] != 0xBF) {
                return false;
            }
            p_ += 3;
        }
        // The two states that also accept a closing bracket are entered only right after an
        // opening one. That allows [] and {} but refuses a trailing comma, as in [1,], where the
        // state after the comma is plain Value.
        enum class Next { Value, ValueOrArrayEnd, KeyOrObjectEnd, Key, AfterValue };
        Next next = Next::Value;
        for (;;) {
            SkipSpace();
            switch (next) {
                case Next::ValueOrArrayEnd:
                    if (p_ != end_ && *p_ == ']') {
                        ++p_;
                        stack_.pop_back();
                        handler_.end_array();
                        next = Next::AfterValue;
                        continue;
                    }
                    // Anything but a closing bracket has to be the first element, so it is read as
                    // an ordinary value.
                    [[fallthrough]];
                case Next::Value:
                    if (p_ == end_) {
                        return false;
                    }
                    if (*p_ == '{') {
                        ++p_;
                        stack_.push_back('{');
                        handler_.start_object();
                        next = Next::KeyOrObjectEnd;
                        continue;
                    }
                    if (*p_ == '[') {
                        ++p_;
                        stack_.push_back('[');
                        handler_.start_array();
                        next = Next::ValueOrArrayEnd;
                        continue;
                    }
                    if (!Scalar()) {
                        return false;
                    }
                    next = Next::AfterValue;
                    continue;
                case Next::KeyOrObjectEnd:
                    if (p_ != end_ && *p_ == '}') {
                        ++p_;
                        stack_.pop_back();
                        handler_.end_object();
                        next = Next::AfterValue;
                        continue;
                    }
                    // A non-empty object starts with a key, under the same rules as a key after a
                    // comma.
                    [[fallthrough]];
                case Next::Key: {
                    std::string_view key;
                    if (p_ == end_ || *p_ != '"' || !String(key)) {
                        return false;
                    }
                    // The key is delivered before its value is scanned, because a later string
                    // with escapes would overwrite the buffer its view may point to.
                    handler_.key(key);
                    SkipSpace();
                    if (p_ == end_ || *p_ != ':') {
                        return false;
                    }
                    ++p_;
                    next = Next::Value;
                    continue;
                }
                case Next::AfterValue:
                    // With no container open, the top-level value is complete and only the end of
                    // input may follow; 1 2 is refused here.
                    if (stack_.empty()) {
                        return p_ == end_;
                    }
                    if (p_ == end_) {
                        return false;
                    }
                    if (*p_ == ',') {
                        ++p_;
                        // A comma in an object demands a key next, and in an array a value.
                        next = stack_.back() == '{' ? Next::Key : Next::Value;
                        continue;
                    }
                    // The closing bracket has to match the innermost open one, so [1} is refused.
                    if (*p_ == (stack_.back() == '{' ? '}' : ']')) {
                        ++p_;
                        const bool object = stack_.back() == '{';
                        stack_.pop_back();
                        if (object) {
                            handler_.end_object();
                        } else {
                            handler_.end_array();
                        }
                        // The state stays AfterValue, because the container just closed is itself
                        // a finished value of its parent.
                        continue;
                    }
                    return false;
            }
        }
    }

private:
    // Also ends the input at a NUL byte where a token would start, as the library does.
    void SkipSpace() {
        while (p_ != end_ && (*p_ == ' ' || *p_ == '\t' || *p_ == '\n' || *p_ == '\r')) {
            ++p_;
        }
        if (p_ != end_ && *p_ == '\0') {
            end_ = p_;
        }
    }

    // Compares the length first so that it does not read past the end. It does not look at what
    // follows the word: truex passes here and is refused by the AfterValue state.
    bool Literal(std::string_view word) {
        if (static_cast<std::size_t>(end_ - p_) < word.size() ||
            std::string_view(reinterpret_cast<const char*>(p_), word.size()) != word) {
            return false;
        }
        p_ += word.size();
        return true;
    }

    // The caller has checked that a byte is left. Each branch calls the handler only once its
    // token is complete and valid.
    bool Scalar() {
        switch (*p_) {
            case '"': {
                std::string_view text;
                if (!String(text)) {
                    return false;
                }
                handler_.string(text);
                return true;
            }
            case 't':
                if (!Literal("true")) {
                    return false;
                }
                handler_.boolean(true);
                return true;
            case 'f':
                if (!Literal("false")) {
                    return false;
                }
                handler_.boolean(false);
                return true;
            case 'n':
                if (!Literal("null")) {
                    return false;
                }
                handler_.null();
                return true;
            default:
                return Number();
        }
    }

    static bool IsDigit(unsigned char c) { return c >= '0' && c <= '9'; }

    // First finds the extent of the number by the JSON grammar, then converts exactly that span.
    // The grammar pass is needed because from_chars alone would accept forms JSON forbids, such as
    // 1. with no digit after the point.
    bool Number() {
        const unsigned char* start = p_;
        const bool negative = *p_ == '-';
        if (negative) {
            ++p_;
        }
        if (p_ == end_) {
            return false;
        }
        // A leading zero stands alone. In 01 the number ends after 0, the handler receives 0, and
        // the leftover 1 makes Parse fail.
        if (*p_ == '0') {
            ++p_;
        } else if (IsDigit(*p_)) {
            while (p_ != end_ && IsDigit(*p_)) {
                ++p_;
            }
        } else {
            return false;
        }
        // A fraction or an exponent makes the number a float even when its value is whole, so 1e2
        // is reported as a float.
        bool integer = true;
        if (p_ != end_ && *p_ == '.') {
            integer = false;
            ++p_;
            if (p_ == end_ || !IsDigit(*p_)) {
                return false;
            }
            while (p_ != end_ && IsDigit(*p_)) {
                ++p_;
            }
        }
        if (p_ != end_ && (*p_ == 'e' || *p_ == 'E')) {
            integer = false;
            ++p_;
            if (p_ != end_ && (*p_ == '+' || *p_ == '-')) {
                ++p_;
            }
            if (p_ == end_ || !IsDigit(*p_)) {
                return false;
            }
            while (p_ != end_ && IsDigit(*p_)) {
                ++p_;
            }
        }
        const char* first = reinterpret_cast<const char*>(start);
        const char* last = reinterpret_cast<const char*>(p_);
        if (integer) {
            if (negative) {
                std::int64_t value = 0;
                auto [ptr, ec] = std::from_chars(first, last, value);
                // A failed conversion means the integer does not fit, and control falls through to
                // the float reading. For a non-negative number the limit is 18446744073709551615;
                // one more is reported as a float.
                if (ec == std::errc() && ptr == last) {
                    handler_.number_integer(value);
                    return true;
                }
            } else {
                std::uint64_t value = 0;
                auto [ptr, ec] = std::from_chars(first, last, value);
                if (ec == std::errc() && ptr == last) {
                    handler_.number_unsigned(value);
                    return true;
                }
            }
        }
        // A float, or an integer beyond 64 bits read as one: refused only when it overflows.
        double value = 0;
        auto [ptr, ec] = std::from_chars(first, last, value);
        // This error covers both numbers too large and numbers too close to zero, so the text
        // itself has to decide. 1e400 is refused, while 1e-400 is accepted as a float.
        if (ec == std::errc::result_out_of_range) {
            if (Overflows(std::string_view(first, static_cast<std::size_t>(last - first)))) {
                return false;
            }
        } else if (ec != std::errc() || ptr != last || !std::isfinite(value)) {
            return false;
        }
        handler_.number_float();
        return true;
    }

    // Whether a number out of the range of a double is too large (rather than too small): its decimal
    // exponent, the place of its first non-zero digit plus its exponent, is not negative.
    static bool Overflows(std::string_view number) {
        // Expects text that Number has already checked, and so does no validation of its own.
        std::size_t i = number[0] == '-' ? 1 : 0;
        long long place = 0;  // of the first non-zero digit, 0 for the units
        bool found = false;
        long long integerDigits = 0;
        for (; i < number.size() && IsDigit(static_cast<unsigned char>(number[i])); ++i) {
            // Leading zeros are not counted. In 123 three digits are counted, and the place of the
            // first is 2.
            if (number[i] != '0' && !found) {
                found = true;
                integerDigits = 0;
            }
            if (found) {
                ++integerDigits;
            }
        }
        if (found) {
            place = integerDigits - 1;
        }
        if (i < number.size() && number[i] == '.') {
            ++i;
            long long zeros = 0;
            for (; i < number.size() && IsDigit(static_cast<unsigned char>(number[i])); ++i) {
                if (!found) {
                    if (number[i] == '0') {
                        ++zeros;
                    } else {
                        found = true;
                        // Places after the point are negative: 0.05 has one zero before the 5,
                        // which gives -2.
                        place = -zeros - 1;
                    }
                }
            }
        }
        if (!found) {
            return false;  // zero
        }
        long long exponent = 0;
        if (i < number.size() && (number[i] == 'e' || number[i] == 'E')) {
            ++i;
            const bool negative = i < number.size() && number[i] == '-';
            if (i < number.size() && (number[i] == '+' || number[i] == '-')) {
                ++i;
            }
            for (; i < number.size(); ++i) {
                // Stops adding digits once the exponent reaches a billion, so a very long exponent
                // cannot overflow the counter. The digits are still stepped over.
                if (exponent < 1'000'000'000) {
                    exponent = exponent * 10 + (number[i] - '0');
                }
            }
            if (negative) {
                exponent = -exponent;
            }
        }
        // For 0.05e400 this is -2 + 400 = 398, too large; for 5e-400 it is -400, too small. The
        // test is enough only because the caller already knows that the number is out of range.
        return place + exponent >= 0;
    }

    // Accepts both letter cases; -1 marks a byte that is no hexadecimal digit.
    static int HexValue(unsigned char c) {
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

    // Four hexadecimal digits after "\u".
    bool Hex4(std::uint32_t& value) {
        // Checked before any read, so a cut-off escape at the end of input fails cleanly. The read
        // position moves only when all four digits are valid.
        if (end_ - p_ < 4) {
            return false;
        }
        value = 0;
        for (int i = 0; i < 4; ++i) {
            const int digit = HexValue(p_[i]);
            if (digit < 0) {
                return false;
            }
            // Each digit shifts the earlier ones up four bits: 00e9 builds 0, 0, 0xE, then 0xE9.
            value = (value << 4) | static_cast<std::uint32_t>(digit);
        }
        p_ += 4;
        return true;
    }

    // The length of the well-formed UTF-8 sequence of more than one byte at p_, or 0.
    std::size_t Utf8Length() const {
        const std::size_t left = static_cast<std::size_t>(end_ - p_);
        const unsigned char c = *p_;
        // Tests one following byte, bounds first. The default range is that of any continuation
        // byte; some lead bytes below narrow it for their second byte.
        auto cont = [this, left](std::size_t i, unsigned char lo = 0x80, unsigned char hi = 0xBF) {
            return i < left && p_[i] >= lo && p_[i] <= hi;
        };
        // Lead bytes 0xC0 and 0xC1 are left out, since they could only encode ASCII in two bytes.
        if (c >= 0xC2 && c <= 0xDF) {
            return cont(1) ? 2 : 0;
        }
        // A second byte below 0xA0 would be an overlong form of a character that fits in two
        // bytes.
        if (c == 0xE0) {
            return cont(1, 0xA0) && cont(2) ? 3 : 0;
        }
        if ((c >= 0xE1 && c <= 0xEC) || c == 0xEE || c == 0xEF) {
            return cont(1) && cont(2) ? 3 : 0;
        }
        // A second byte above 0x9F would encode a surrogate, U+D800 to U+DFFF, which UTF-8 does
        // not allow.
        if (c == 0xED) {
            return cont(1, 0x80, 0x9F) && cont(2) ? 3 : 0;
        }
        // A second byte below 0x90 would be an overlong form of a character that fits in three
        // bytes.
        if (c == 0xF0) {
            return cont(1, 0x90) && cont(2) && cont(3) ? 4 : 0;
        }
        if (c >= 0xF1 && c <= 0xF3) {
            return cont(1) && cont(2) && cont(3) ? 4 : 0;
        }
        // A second byte above 0x8F would go past U+10FFFF, the last code point.
        if (c == 0xF4) {
            return cont(1, 0x80, 0x8F) && cont(2) && cont(3) ? 4 : 0;
        }
        return 0;
    }

    // Picks the shortest form for the code point. U+00E9 takes two bytes, 0xC3 0xA9, and U+20AC
    // takes three, 0xE2 0x82 0xAC. Escape refuses lone surrogates beforehand, so none is encoded
    // here.
    static void AppendUtf8(std::string& out, std::uint32_t cp) {
        if (cp < 0x80) {
            out.push_back(static_cast<char>(cp));
        } else if (cp < 0x800) {
            out.push_back(static_cast<char>(0xC0 | (cp >> 6)));
            out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
        } else if (cp < 0x10000) {
            out.push_back(static_cast<char>(0xE0 | (cp >> 12)));
            out.push_back(static_cast<char>(0x80 | ((cp >> 6) & 0x3F)));
            out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
        } else {
            out.push_back(static_cast<char>(0xF0 | (cp >> 18)));
            out.push_back(static_cast<char>(0x80 | ((cp >> 12) & 0x3F)));
            out.push_back(static_cast<char>(0x80 | ((cp >> 6) & 0x3F)));
            out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
        }
    }

    // The string at p_ (its opening quote); a view of the input, or of the scratch text when it has
    // escapes.
    bool String(std::string_view& out) {
        ++p_;
        const unsigned char* start = p_;
        bool escaped = false;
        for (;;) {
            if (p_ == end_) {
                return false;
            }
            const unsigned char c = *p_;
            if (c == '"') {
                if (escaped) {
                    // This view lasts only until the next string with an escape refills the
                    // buffer, so a handler that keeps the text has to copy it.
                    out = scratch_;
                } else {
                    out = std::string_view(reinterpret_cast<const char*>(start),
                                           static_cast<std::size_t>(p_ - start));
                }
                ++p_;
                return true;
            }
            // Raw control characters, including line breaks and NUL, have to be written as escapes
            // inside a string.
            if (c < 0x20) {
                return false;
            }
            if (c == '\\') {
                // On the first escape, copies the plain text read so far. From then on the result
                // is built in the buffer, while strings without escapes are never copied.
                if (!escaped) {
                    scratch_.assign(reinterpret_cast<const char*>(start),
                                    static_cast<std::size_t>(p_ - start));
                    escaped = true;
                }
                if (!Escape()) {
                    return false;
                }
                // Escape has already moved past its characters and appended the result, so the
                // plain-byte step below has to be skipped.
                continue;
            }
            std::size_t length = 1;
            if (c >= 0x80) {
                length = Utf8Length();
                if (length == 0) {
                    return false;
                }
            }
            // Appends a whole UTF-8 sequence at once, so its continuation bytes are not examined
            // again as separate characters.
            if (escaped) {
                scratch_.append(reinterpret_cast<const char*>(p_), length);
            }
            p_ += length;
        }
    }

    // One escape at p_ (its backslash), decoded onto the scratch text.
    bool Escape() {
        ++p_;
        if (p_ == end_) {
            return false;
        }
        const unsigned char c = *p_++;
        switch (c) {
            case '"':
                scratch_.push_back('"');
                return true;
            case '\\':
                scratch_.push_back('\\');
                return true;
            case '/':
                scratch_.push_back('/');
                return true;
            case 'b':
                scratch_.push_back('\b');
                return true;
            case 'f':
                scratch_.push_back('\f');
                return true;
            case 'n':
                scratch_.push_back('\n');
                return true;
            case 'r':
                scratch_.push_back('\r');
                return true;
            case 't':
                scratch_.push_back('\t');
                return true;
            case 'u': {
                std::uint32_t cp = 0;
                if (!Hex4(cp)) {
                    return false;
                }
                // A low surrogate is valid only as the second half of a pair, so one that comes
                // first is refused.
                if (cp >= 0xDC00 && cp <= 0xDFFF) {
                    return false;
                }
                if (cp >= 0xD800 && cp <= 0xDBFF) {
                    std::uint32_t low = 0;
                    if (end_ - p_ < 2 || p_[0] != '\\' || p_[1] != 'u') {
                        return false;
                    }
                    p_ += 2;
                    if (!Hex4(low) || low < 0xDC00 || low > 0xDFFF) {
                        return false;
                    }
                    cp = 0x10000 + ((cp - 0xD800) << 10) + (low - 0xDC00);
                }
                AppendUtf8(scratch_, cp);
                return true;
            }
            default:
                return false;
        }
    }

    // The next unread byte. Bytes are unsigned so that comparisons with values of 0x80 and above
    // work whether or not plain char is signed.
    const unsigned char* p_;
    // One past the last byte; SkipSpace may move it back to a NUL, which shortens the input for
    // the rest of the scan.
    const unsigned char* end_;
    Handler& handler_;
    // Holds an opening bracket for each container not yet closed, innermost last.
    std::vector<char> stack_;
    // Decoded text of the latest string that had an escape, reused from one string to the next.
    std::string scratch_;
};

}  // namespace Corvane::Framework::Services::SocialNetwork::Facebook::Requests
