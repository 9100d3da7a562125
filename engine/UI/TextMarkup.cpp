/*
 * Splits marked-up text into spans of one style, a list of links and the visible text. The parser
 * goes through the input once: Tag consumes what it recognises, and everything else goes byte by
 * byte through Append into the pending span. Open tags live in one stack or depth counter per
 * kind, so tags of different kinds may overlap freely. A style change has to call Flush first,
 * because Flush stamps the pending text with the style in force at that moment.
 */
#include "engine/UI/TextMarkup.h"

#include <utility>

#include "base/Hex.h"
#include "base/Text.h"

namespace Engine {

namespace {

// Bytes of the form 10xxxxxx continue a UTF-8 character, so counting the other bytes counts
// characters.
bool IsContinuationByte(char c) {
    return (static_cast<unsigned char>(c) & 0xC0) == 0x80;
}

// Strips one pair of matching quotes; a lone or mismatched quote stays. The result is a view into
// the caller's text.
std::string_view Unquote(std::string_view value) {
    if (value.size() >= 2 && (value.front() == '"' || value.front() == '\'') &&
        value.back() == value.front()) {
        return value.substr(1, value.size() - 2);
    }
    return value;
}

std::optional<Color> ParseHexColor(std::string_view value) {
    value = Unquote(value);
    if (value.empty() || value.front() != '#') {
        return std::nullopt;
    }
    value.remove_prefix(1);
    int digits[8];
    // Limits the length to what digits can hold before the loop fills it.
    if (value.size() != 3 && value.size() != 4 && value.size() != 6 && value.size() != 8) {
        return std::nullopt;
    }
    for (std::size_t i = 0; i < value.size(); ++i) {
        digits[i] = Base::HexDigitValue(value[i]);
        if (digits[i] < 0) {
            return std::nullopt;
        }
    }
    // Alpha keeps this 1 when the value has only three channels.
    float channels[4] = {1, 1, 1, 1};
    const bool shortForm = value.size() <= 4;
    const std::size_t count = shortForm ? value.size() : value.size() / 2;
    for (std::size_t c = 0; c < count; ++c) {
        // A short digit stands for itself doubled, which is times 17: F gives 15 * 17 = 255 and 8
        // gives 136, so #F80 equals #FF8800.
        const int byte = shortForm ? digits[c] * 17 : digits[2 * c] * 16 + digits[2 * c + 1];
        channels[c] = static_cast<float>(byte) / 255.0f;
    }
    return Color(channels[0], channels[1], channels[2], channels[3]);
}

// A size as a linear function of the label's size, which is not known while parsing and may be
// picked by automatic sizing later.
struct Size {
    float scale = 1.0f;
    float offset = 0.0f;
};

// The size a size tag's value gives inside the enclosing size.
std::optional<Size> ParseSize(std::string_view value, Size enclosing) {
    value = Unquote(value);
    if (value.empty()) {
        return std::nullopt;
    }
    enum class Kind { Absolute, Relative, Percent, Em } kind = Kind::Absolute;
    if (value.front() == '+' || value.front() == '-') {
        kind = Kind::Relative;
    }
    // A unit suffix is looked at after the sign and overrides it, so "+50%" is a percentage, not
    // an increase.
    if (value.back() == '%') {
        kind = Kind::Percent;
        value.remove_suffix(1);
    } else if (value.size() > 2 && value.substr(value.size() - 2) == "em") {
        kind = Kind::Em;
        value.remove_suffix(2);
    } else if (value.size() > 2 && value.substr(value.size() - 2) == "px") {
        value.remove_suffix(2);
    }
    std::string_view number = value;
    // Only the plus is removed; a minus stays as part of the number and makes a relative offset
    // negative.
    if (!number.empty() && number.front() == '+') {
        number.remove_prefix(1);
    }
    const std::optional<float> n = Base::ParseFloat(number);
    if (!n) {
        return std::nullopt;
    }
    switch (kind) {
        case Kind::Absolute:
            // Scale 0 drops the label's size, leaving just the number.
            return Size{0.0f, *n};
        case Kind::Relative:
            return Size{enclosing.scale, enclosing.offset + *n};
        case Kind::Percent:
            // Both parts are scaled so that the whole enclosing size is. Inside scale 1, offset 4,
            // a value of 50% gives 0.5 and 2: for a label of 20, 12 instead of 24.
            return Size{enclosing.scale * *n / 100.0f, enclosing.offset * *n / 100.0f};
        case Kind::Em:
            return Size{enclosing.scale * *n, enclosing.offset * *n};
    }
    return std::nullopt;
}

class Parser {
public:
    ParsedText Run(std::string_view markup) {
        std::size_t i = 0;
        while (i < markup.size()) {
            if (markup[i] == '<') {
                // The first '>' ends the tag, even inside quotes.
                const std::size_t close = markup.find('>', i + 1);
                if (close != std::string_view::npos && Tag(markup.substr(i + 1, close - i - 1))) {
                    i = close + 1;
                    continue;
                }
            }
            // After a failed tag only the '<' is taken as text and scanning resumes right behind
            // it, so in "a < b <b>c</b>" the real tag is still found.
            Append(markup[i]);
            ++i;
        }
        Flush();
        // The result is a member, so it needs the explicit move to avoid a copy. The parser is
        // spent afterwards.
        return std::move(out_);
    }

private:
    TextSpan Style() const {
        TextSpan s;
        if (!colors_.empty()) {
            s.color = colors_.back();
        }
        const Size size = sizes_.empty() ? Size{} : sizes_.back();
        s.sizeScale = size.scale;
        s.sizeOffset = size.offset;
        s.bold = bold_ > 0;
        s.underline = underline_ > 0;
        s.link = links_.empty() ? -1 : links_.back();
        return s;
    }

    // Takes single bytes, so a character's bytes arrive in separate calls and only its first one
    // raises the counts. Text is credited to the innermost open link.
    void Append(char c) {
        current_.push_back(c);
        out_.visible.push_back(c);
        const bool starts = !IsContinuationByte(c);
        if (!links_.empty()) {
            TextLink& link = out_.links[static_cast<std::size_t>(links_.back())];
            link.text.push_back(c);
            if (starts) {
                ++link.characterCount;
            }
        }
        if (starts) {
            ++characters_;
        }
    }

    // Ends the span of the style so far; the next text starts a span of the style as it is then.
    void Flush() {
        // Skipping empty text means that adjacent tags, as in "<b></b>", leave no empty spans.
        if (!current_.empty()) {
            TextSpan span = Style();
            span.text = std::move(current_);
            out_.spans.push_back(std::move(span));
            current_.clear();
        }
    }

    // Applies a tag (the text between the brackets); false when it is not one.
    bool Tag(std::string_view tag) {
        const bool closing = !tag.empty() && tag.front() == '/';
        if (closing) {
            tag.remove_prefix(1);
        }
        const std::size_t eq = tag.find('=');
        const std::string name = Base::ToLowerAscii(tag.substr(0, eq));
        const std::string_view value = eq == std::string_view::npos ? std::string_view() : tag.substr(eq + 1);
        const bool hasValue = eq != std::string_view::npos;
        if (closing) {
            // A closing tag with a value is not a tag and ends up in the visible text.
            if (hasValue) {
                return false;
            }
            if (name == "b") {
                return Close(bold_);
            }
            if (name == "u") {
                return Close(underline_);
            }
            if (name == "color") {
                return Pop(colors_);
            }
            if (name == "size") {
                return Pop(sizes_);
            }
            if (name == "link") {
                return Pop(links_);
            }
            return false;
        }
        if ((name == "b" || name == "u") && !hasValue) {
            Flush();
            ++(name == "b" ? bold_ : underline_);
            return true;
        }
        if (name == "color" && hasValue) {
            // The value is read before anything changes, so a tag that is refused leaves the
            // pending span whole.
            const std::optional<Color> color = ParseHexColor(value);
            if (!color) {
                return false;
            }
            Flush();
            colors_.push_back(*color);
            return true;
        }
        if (name == "size" && hasValue) {
            const std::optional<Size> size = ParseSize(value, sizes_.empty() ? Size{} : sizes_.back());
            if (!size) {
                return false;
            }
            Flush();
            sizes_.push_back(*size);
            return true;
        }
        if (name == "link" && hasValue) {
            Flush();
            // The link starts at the count of characters so far. Append then extends it, up to the
            // end of the text if it is never closed.
            out_.links.push_back(TextLink{std::string(Unquote(value)), {}, characters_, 0});
            links_.push_back(static_cast<int>(out_.links.size()) - 1);
            return true;
        }
        return false;
    }

    bool Close(int& depth) {
        Flush();
        // Without this test a stray closing tag would take the depth to -1, and the next opening
        // tag would only bring it back to 0, with no effect.
        if (depth > 0) {
            --depth;
        }
        return true;
    }

    template <class T>
    bool Pop(std::vector<T>& stack) {
        // Must come before the pop, because the pending text still belongs to the style on top of
        // the stack.
        Flush();
        if (!stack.empty()) {
            stack.pop_back();
        }
        return true;
    }

    ParsedText out_;
    std::string current_;
    std::vector<Color> colors_;
    std::vector<Size> sizes_;
    // Indices rather than pointers, since the list of links may reallocate as it grows.
    std::vector<int> links_;
    int bold_ = 0;
    int underline_ = 0;
    int characters_ = 0;
};

}  // namespace

ParsedText TextMarkup::Parse(std::string_view markup) {
    return Parser().Run(markup);
}

ParsedText TextMarkup::Plain(std::string_view text) {
    ParsedText out;
    out.visible = std::string(text);
    // Empty text gets no span, the same result Parse gives for it.
    if (!text.empty()) {
        TextSpan span;
        span.text = out.visible;
        out.spans.push_back(std::move(span));
    }
    return out;
}

}  // namespace Engine
