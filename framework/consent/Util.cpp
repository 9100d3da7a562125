/*
 * Converts Markdown to rich-label markup and decides whether a locale's country is on a fixed
 * list. The conversion parses the text with cmark-gfm, lets RichTextFormatter write the tree into
 * a string, and trims that string with a UTF-8 aware Trim. The country test cuts the second part
 * out of the locale and compares it with kEEACountries, which EEACountries also copies out to
 * callers.
 */
#include "framework/consent/Util.h"

#include <cmark-gfm-extension_api.h>
#include <cmark-gfm.h>

#include <memory>
#include <stdexcept>

#include "base/Text.h"
#include "framework/core/Infra/ApplicationInfo.h"

#include "framework/consent/Formatters/RichTextFormatter.h"

namespace Corvane::Framework::Services::Compliance {

namespace {

// The settings every conversion renders with.
const Formatters::FormatterSettings& DefaultSettings() {
    static const Formatters::FormatterSettings settings;
    return settings;
}

// The white space of the Unicode standard.
bool IsWhiteSpace(char32_t c) {
    return (c >= 0x09 && c <= 0x0D) || c == 0x20 || c == 0x85 || c == 0xA0 || c == 0x1680 ||
           (c >= 0x2000 && c <= 0x200A) || c == 0x2028 || c == 0x2029 || c == 0x202F || c == 0x205F ||
           c == 0x3000;
}

// The length of the UTF-8 sequence starting at text[i] and its code point; an invalid byte
// counts as one character that is not white space.
std::size_t Decode(std::string_view text, std::size_t i, char32_t& c) {
    const auto b = static_cast<unsigned char>(text[i]);
    // The leading bits of the first byte give the length, from 1 to 4; 0 marks a byte that cannot
    // start a sequence. A sequence running past the end of the text is rejected before its bytes
    // are read.
    std::size_t n = b < 0x80 ? 1 : (b >> 5) == 6 ? 2 : (b >> 4) == 14 ? 3 : (b >> 3) == 30 ? 4 : 0;
    if (n == 0 || i + n > text.size()) {
        c = 0xFFFD;
        return 1;
    }
    // The mask keeps the payload bits of the first byte, and each following byte adds six. For C2
    // A0, n is 2, C2 & 1F gives 2, and (2 << 6) | 20 gives A0, the no-break space.
    c = n == 1 ? b : (b & (0x7F >> n));
    for (std::size_t k = 1; k < n; ++k) {
        const auto next = static_cast<unsigned char>(text[i + k]);
        if ((next & 0xC0) != 0x80) {
            c = 0xFFFD;
            return 1;
        }
        c = (c << 6) | (next & 0x3F);
    }
    return n;
}

// Moves in from both ends a whole character at a time, so a multi-byte character is never cut.
// Text made up only of white space comes out empty.
std::string Trim(std::string_view text) {
    std::size_t begin = 0;
    while (begin < text.size()) {
        char32_t c;
        const std::size_t n = Decode(text, begin, c);
        if (!IsWhiteSpace(c)) {
            break;
        }
        begin += n;
    }
    std::size_t end = text.size();
    while (end > begin) {
        // Back to the start of the last character.
        std::size_t start = end - 1;
        // Steps back over continuation bytes, at most three, and never past begin.
        while (start > begin && end - start < 4 && (static_cast<unsigned char>(text[start]) & 0xC0) == 0x80) {
            --start;
        }
        char32_t c;
        // The decoded length must reach exactly to end, so stray bytes at the end stop the
        // trimming. For "a" followed by C2 A0, start goes from 2 to 1, Decode returns 2, and end
        // drops from 3 to 1.
        if (Decode(text, start, c) != end - start || !IsWhiteSpace(c)) {
            break;
        }
        end = start;
    }
    return std::string(text.substr(begin, end - begin));
}

// Keep the array size equal to the number of codes: a spare slot would be an empty code, and a
// locale such as "en_" would then match it. GB and CH are on the list although they are not EEA
// members.
constexpr std::array<std::string_view, 32> kEEACountries = {
    "BE", "BG", "CZ", "DK", "DE", "EE", "IE", "GR", "ES", "FR", "HR", "IT", "CY", "LV", "LT", "LU",
    "HU", "MT", "NL", "AT", "PL", "PT", "RO", "SI", "SK", "FI", "SE", "GB", "IS", "LI", "NO", "CH"};

bool IsEEALocale(std::string_view locale) {
    if (locale.empty()) {
        throw std::invalid_argument("Locale is not a valid string. (Parameter 'currentLocale')");
    }
    const std::size_t first = locale.find('_');
    if (first == std::string_view::npos) {
        return false;
    }
    // Takes the text between the first and second '_': "de_AT" gives "AT", and so does "de_AT_x".
    std::string_view country = locale.substr(first + 1);
    country = country.substr(0, country.find('_'));
    for (std::string_view code : kEEACountries) {
        if (::Base::EqualsIgnoreCaseAscii(code, country)) {
            return true;
        }
    }
    return false;
}

}  // namespace

std::vector<std::string> Util::EEACountries() {
    return std::vector<std::string>(kEEACountries.begin(), kEEACountries.end());
}

bool Util::IsEEAUser(std::optional<std::string_view> currentLocale) {
    if (!currentLocale) {
        // The device locale goes through the same check, so an empty one throws too.
        return IsEEALocale(Core::Infra::ApplicationInfo::CurrentLocale());
    }
    return IsEEALocale(*currentLocale);
}

std::string Util::MarkDownToRichText(std::string_view markdown) {
    const std::unique_ptr<cmark_parser, void (*)(cmark_parser*)> parser(cmark_parser_new(CMARK_OPT_DEFAULT),
                                                                        &cmark_parser_free);
    // Attached before any text is fed, since the parser uses an extension only for what it parses
    // afterwards.
    if (cmark_syntax_extension* strikethrough = Formatters::RichTextFormatter::StrikethroughExtension()) {
        (void)cmark_parser_attach_syntax_extension(parser.get(), strikethrough);  // a fresh parser takes it
    }
    cmark_parser_feed(parser.get(), markdown.data(), markdown.size());
    // The finished tree is owned apart from the parser and needs its own free. Declared later, it
    // is released first.
    const std::unique_ptr<cmark_node, void (*)(cmark_node*)> document(cmark_parser_finish(parser.get()),
                                                                      &cmark_node_free);
    std::string richText;
    // Leaves room for the tags: 200 bytes of Markdown reserve 300. The string still grows if more
    // is needed.
    richText.reserve(markdown.size() + markdown.size() / 2);
    Formatters::RichTextFormatter formatter(richText, DefaultSettings());
    formatter.WriteDocument(document.get());
    return Trim(richText);
}

}  // namespace Corvane::Framework::Services::Compliance
