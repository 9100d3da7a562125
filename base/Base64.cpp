#include "base/Base64.h"

#include <array>
#include <cstdint>
#include <cstring>

namespace Base {

namespace {

constexpr char kAlphabet[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";

constexpr std::array<std::int8_t, 256> MakeDecodeTable() {
    std::array<std::int8_t, 256> t{};
    for (auto& v : t) {
        v = -1;
    }
    for (int i = 0; i < 64; ++i) {
        t[static_cast<unsigned char>(kAlphabet[i])] = static_cast<std::int8_t>(i);
    }
    return t;
}

constexpr auto kDecode = MakeDecodeTable();

// The two characters of every 12-bit value: a group of three bytes encodes with two look-ups.
constexpr std::array<std::array<char, 2>, 4096> MakePairTable() {
    std::array<std::array<char, 2>, 4096> t{};
    for (std::size_t v = 0; v < 4096; ++v) {
        t[v] = {kAlphabet[v >> 6], kAlphabet[v & 63]};
    }
    return t;
}

constexpr auto kPairs = MakePairTable();

// The six bits of a character already moved to their place in a group of four, so that a
// group decodes with four look-ups OR-ed together; a character outside the alphabet sets bit
// 24, which no valid group has.
constexpr std::uint32_t kInvalid = 1u << 24;

constexpr std::array<std::uint32_t, 256> MakeShiftedTable(int shift) {
    std::array<std::uint32_t, 256> t{};
    for (int c = 0; c < 256; ++c) {
        const std::int8_t d = kDecode[static_cast<std::size_t>(c)];
        t[static_cast<std::size_t>(c)] = d < 0 ? kInvalid : static_cast<std::uint32_t>(d) << shift;
    }
    return t;
}

constexpr auto kDecode0 = MakeShiftedTable(18);
constexpr auto kDecode1 = MakeShiftedTable(12);
constexpr auto kDecode2 = MakeShiftedTable(6);
constexpr auto kDecode3 = MakeShiftedTable(0);

}  // namespace

std::string Base64Encode(std::string_view bytes) {
    std::string out((bytes.size() + 2) / 3 * 4, '\0');
    char* o = out.data();
    const auto* p = reinterpret_cast<const unsigned char*>(bytes.data());
    std::size_t i = 0;
    for (; i + 3 <= bytes.size(); i += 3) {
        const std::uint32_t v = (std::uint32_t(p[i]) << 16) | (std::uint32_t(p[i + 1]) << 8) | p[i + 2];
        std::memcpy(o, kPairs[v >> 12].data(), 2);
        std::memcpy(o + 2, kPairs[v & 0xFFF].data(), 2);
        o += 4;
    }
    const std::size_t rest = bytes.size() - i;
    if (rest == 1) {
        const std::uint32_t v = std::uint32_t(p[i]) << 16;
        o[0] = kAlphabet[(v >> 18) & 63];
        o[1] = kAlphabet[(v >> 12) & 63];
        o[2] = '=';
        o[3] = '=';
    } else if (rest == 2) {
        const std::uint32_t v = (std::uint32_t(p[i]) << 16) | (std::uint32_t(p[i + 1]) << 8);
        o[0] = kAlphabet[(v >> 18) & 63];
        o[1] = kAlphabet[(v >> 12) & 63];
        o[2] = kAlphabet[(v >> 6) & 63];
        o[3] = '=';
    }
    return out;
}

std::optional<std::string> Base64DecodeStrict(std::string_view text) {
    if (text.size() % 4 != 0) {
        return std::nullopt;
    }
    if (text.empty()) {
        return std::string();
    }
    const auto* t = reinterpret_cast<const unsigned char*>(text.data());
    const std::size_t groups = text.size() / 4;
    // The last group: "xxxx", "xxx=" or "xx==", with zero bits in the unused tail.
    const unsigned char* last = t + (groups - 1) * 4;
    const std::size_t pad = last[3] == '=' ? (last[2] == '=' ? 2 : 1) : 0;
    std::uint32_t tail = kDecode0[last[0]] | kDecode1[last[1]];
    if (pad < 2) {
        tail |= kDecode2[last[2]];
    }
    if (pad < 1) {
        tail |= kDecode3[last[3]];
    }
    if ((tail & kInvalid) || (pad == 1 && (tail & 0xFF) != 0) || (pad == 2 && (tail & 0xFFFF) != 0)) {
        return std::nullopt;
    }

    std::string out(groups * 3 - pad, '\0');
    auto* o = reinterpret_cast<unsigned char*>(out.data());
    // Every group but the last has no padding.
    std::uint32_t bad = 0;
    for (std::size_t g = 0; g + 1 < groups; ++g) {
        const unsigned char* c = t + g * 4;
        const std::uint32_t v = kDecode0[c[0]] | kDecode1[c[1]] | kDecode2[c[2]] | kDecode3[c[3]];
        bad |= v;
        o[0] = static_cast<unsigned char>(v >> 16);
        o[1] = static_cast<unsigned char>(v >> 8);
        o[2] = static_cast<unsigned char>(v);
        o += 3;
    }
    if (bad & kInvalid) {
        return std::nullopt;
    }
    o[0] = static_cast<unsigned char>(tail >> 16);
    if (pad < 2) {
        o[1] = static_cast<unsigned char>(tail >> 8);
    }
    if (pad < 1) {
        o[2] = static_cast<unsigned char>(tail);
    }
    return out;
}

}  // namespace Base
