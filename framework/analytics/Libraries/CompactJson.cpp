/*
 * Writes text as JSON strings for the client's compact output. AppendString first makes sure the
 * bytes are UTF-8, then AppendWellFormed copies them in runs and hands the characters that need
 * escaping to AppendEscaped.
 */
#include "framework/analytics/Libraries/CompactJson.h"

#include "base/Utf8.h"

namespace Corvane::Framework::Services::Analytics::SDK::Libraries {

namespace {

void AppendEscaped(std::string& out, unsigned code) {
    static constexpr char kDigits[] = "0123456789abcdef";
    switch (code) {
        case '"':
            out += "\\\"";
            return;
        case '\\':
            out += "\\\\";
            return;
        case '\b':
            out += "\\b";
            return;
        case '\f':
            out += "\\f";
            return;
        case '\n':
            out += "\\n";
            return;
        case '\r':
            out += "\\r";
            return;
        case '\t':
            out += "\\t";
            return;
        default:
            out += "\\u00";
            out.push_back(kDigits[(code >> 4) & 0x0F]);
            out.push_back(kDigits[code & 0x0F]);
            return;
    }
}

}  // namespace

void CompactJson::AppendString(std::string& out, std::string_view text) {
    if (Base::IsValidUtf8(text)) {
        AppendWellFormed(out, text);
    } else {
        AppendWellFormed(out, Base::Utf8Sanitize(std::string(text)));
    }
}

void CompactJson::AppendString(std::string& out, const std::optional<std::string>& text) {
    if (text) {
        AppendString(out, std::string_view(*text));
    } else {
        // Written without quotes, so no text stays distinct from an empty one, which gives a pair
        // of quotes.
        out += "null";
    }
}

void CompactJson::AppendWellFormed(std::string& out, std::string_view text) {
    out.push_back('"');
    std::size_t runStart = 0;
    const std::size_t n = text.size();
    for (std::size_t i = 0; i < n; ++i) {
        const auto c = static_cast<unsigned char>(text[i]);
        unsigned code;
        std::size_t width = 1;
        if (c < 0x20 || c == '"' || c == '\\' || c == 0x7F) {
            // In UTF-8 the second byte after 0xC2 equals the code point, so C2 85 is U+0085, while
            // C2 A9 is printable and stays in the run.
            code = c;
        } else if (c == 0xC2 && i + 1 < n && static_cast<unsigned char>(text[i + 1]) <= 0x9F) {
            // U+0080 to U+009F, the second block of control characters.
            code = static_cast<unsigned char>(text[i + 1]);
            width = 2;
        } else {
            continue;
        }
        // For a, line feed, b this appends the run "a", then the escape, and the next run starts
        // at index 2.
        out.append(text, runStart, i - runStart);
        AppendEscaped(out, code);
        i += width - 1;
        runStart = i + 1;
    }
    out.append(text, runStart, n - runStart);
    out.push_back('"');
}

}  // namespace Corvane::Framework::Services::Analytics::SDK::Libraries
