#include "framework/analytics/Libraries/MD5Tool.h"

#include "base/Text.h"
#include "base/Utf8.h"
#include "framework/core/Crypto/CryptoExtensions.h"

namespace Corvane::Framework::Services::Analytics::SDK::Libraries {

namespace {

// One byte per character: ASCII as it is, every other character a question mark.
std::string AsciiOf(std::string_view input) {
    bool ascii = true;
    for (char c : input) {
        if (static_cast<unsigned char>(c) >= 0x80) {
            ascii = false;
            break;
        }
    }
    if (ascii) {
        return std::string(input);
    }
    // Ill-formed sequences become one U+FFFD each, so that they count as one character.
    const std::string text = Base::Utf8Sanitize(std::string(input));
    std::string out;
    out.reserve(text.size());
    for (char c : text) {
        const auto b = static_cast<unsigned char>(c);
        if (b < 0x80) {
            out.push_back(c);
        } else if ((b & 0xC0) != 0x80) {
            out.push_back('?');  // the first byte of a character; its continuation bytes add nothing
        }
    }
    return out;
}

}  // namespace

std::string MD5Tool::CalculateMD5Hash(std::string_view input) {
    // For ASCII text the UTF-8 bytes are the ASCII bytes.
    return Base::ToUpperAscii(Core::Crypto::CryptoExtensions::ToMD5(AsciiOf(input)));
}

}  // namespace Corvane::Framework::Services::Analytics::SDK::Libraries
