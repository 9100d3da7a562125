/*
 * Checks and repairs UTF-8 with one shared sequence decoder. Validation stops at the first bad
 * sequence; repair returns valid input at once and otherwise rebuilds the text, moving on by the
 * length the decoder reports.
 */
#include "base/Utf8.h"

#include <cstddef>
#include <cstdint>

namespace Base {

namespace {

// Length of the well-formed sequence starting at pos, or 0 when it is ill-formed; in that
// case `consumed` is the length of the maximal ill-formed prefix (at least 1).
std::size_t SequenceLength(std::string_view s, std::size_t pos, std::size_t& consumed) {
    const auto b0 = static_cast<std::uint8_t>(s[pos]);
    consumed = 1;
    if (b0 < 0x80) {
        return 1;
    }
    std::size_t need = 0;
    // Limits for the second byte only. Raising lo after E0 and F0 shuts out overlong forms;
    // lowering hi after ED shuts out surrogates, and after F4 code points above U+10FFFF.
    std::uint8_t lo = 0x80;
    std::uint8_t hi = 0xBF;
    if (b0 >= 0xC2 && b0 <= 0xDF) {
        need = 1;
    } else if (b0 >= 0xE0 && b0 <= 0xEF) {
        need = 2;
        if (b0 == 0xE0) {
            lo = 0xA0;
        } else if (b0 == 0xED) {
            hi = 0x9F;
        }
    } else if (b0 >= 0xF0 && b0 <= 0xF4) {
        need = 3;
        if (b0 == 0xF0) {
            lo = 0x90;
        } else if (b0 == 0xF4) {
            hi = 0x8F;
        }
    } else {
        // Stray continuation bytes, C0, C1 and F5 upwards can never start a sequence.
        return 0;
    }
    for (std::size_t k = 1; k <= need; ++k) {
        if (pos + k >= s.size()) {
            return 0;
        }
        const auto b = static_cast<std::uint8_t>(s[pos + k]);
        const std::uint8_t l = k == 1 ? lo : 0x80;
        const std::uint8_t h = k == 1 ? hi : 0xBF;
        if (b < l || b > h) {
            return 0;
        }
        // Counts the bytes accepted so far: E2 82 followed by 'A' reports 2, so both become one
        // replacement and 'A' is read afresh.
        consumed = k + 1;
    }
    return need + 1;
}

}  // namespace

bool IsValidUtf8(std::string_view bytes) {
    std::size_t i = 0;
    while (i < bytes.size()) {
        if (static_cast<std::uint8_t>(bytes[i]) < 0x80) {
            ++i;
            continue;
        }
        std::size_t consumed = 0;
        std::size_t len = SequenceLength(bytes, i, consumed);
        if (len == 0) {
            return false;
        }
        i += len;
    }
    return true;
}

std::string Utf8Sanitize(std::string bytes) {
    if (IsValidUtf8(bytes)) {
        return bytes;
    }
    std::string out;
    out.reserve(bytes.size() + 8);
    std::size_t i = 0;
    while (i < bytes.size()) {
        std::size_t consumed = 0;
        std::size_t len = SequenceLength(bytes, i, consumed);
        if (len == 0) {
            out += "\xEF\xBF\xBD";
            i += consumed;
        } else {
            out.append(bytes, i, len);
            i += len;
        }
    }
    return out;
}

}  // namespace Base
