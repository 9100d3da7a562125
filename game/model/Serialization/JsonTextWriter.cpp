#include "game/model/Serialization/JsonTextWriter.h"

#include <nlohmann/json.hpp>

#include <cmath>

#include "base/Utf8.h"

namespace EntityJson {

namespace {

// Whether a byte must be escaped, or starts a sequence that must be checked as UTF-8.
bool NeedsCare(unsigned char c) {
    return c < 0x20 || c == '"' || c == '\\' || c >= 0x80;
}

}  // namespace

void JsonTextWriter::Double(double value) {
    if (!std::isfinite(value)) {
        Null();
        return;
    }
    // The library's own shortest form, so that the text is the one its dump() writes.
    char digits[64];
    Raw(std::string_view(digits, nlohmann::detail::to_chars(digits, digits + sizeof digits, value) - digits));
}

bool JsonTextWriter::String(std::string_view text) {
    std::size_t i = 0;
    while (i < text.size() && !NeedsCare(static_cast<unsigned char>(text[i]))) {
        ++i;
    }
    if (i == text.size()) {
        Raw('"');
        Raw(text);
        Raw('"');
        return true;
    }
    if (!Base::IsValidUtf8(text.substr(i))) {
        return false;
    }
    Raw('"');
    Raw(text.substr(0, i));
    Escaped(text, i);
    Raw('"');
    return true;
}

void JsonTextWriter::Escaped(std::string_view text, std::size_t from) {
    static constexpr char kHex[] = "0123456789abcdef";
    std::size_t plain = from;  // start of the bytes not written yet
    for (std::size_t i = from; i < text.size(); ++i) {
        const auto c = static_cast<unsigned char>(text[i]);
        if (c >= 0x20 && c != '"' && c != '\\') {
            continue;  // copied as it is, UTF-8 sequences included
        }
        Raw(text.substr(plain, i - plain));
        plain = i + 1;
        switch (c) {
            case '"':
                Raw("\\\"");
                break;
            case '\\':
                Raw("\\\\");
                break;
            case '\b':
                Raw("\\b");
                break;
            case '\f':
                Raw("\\f");
                break;
            case '\n':
                Raw("\\n");
                break;
            case '\r':
                Raw("\\r");
                break;
            case '\t':
                Raw("\\t");
                break;
            default: {
                const char escape[] = {'\\', 'u', '0', '0', kHex[c >> 4], kHex[c & 0xF]};
                Raw(std::string_view(escape, sizeof escape));
                break;
            }
        }
    }
    Raw(text.substr(plain));
}

}  // namespace EntityJson
