/*
 * Maps enumeration values to their names and back. The macro defines a BaseEnumTable overload
 * beside the enumeration, where argument-dependent lookup finds it, and its static table is built
 * on the first call from the listed values and the same list turned into text. EnumName and
 * ParseEnum both read that table, and both also deal in plain numbers.
 */
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <type_traits>
#include <utility>
#include <vector>

namespace Base {

// The member names of an enumeration, in declaration order.
template <class E>
class EnumTable {
public:
    // Pairs values with names by position, so both must have the same order. From "Off, Fatal" the
    // first pass takes "Off" and stops at the comma; the second skips the comma and blank, then
    // takes "Fatal".
    EnumTable(std::initializer_list<E> values, std::string_view names) {
        std::size_t i = 0;
        for (E v : values) {
            while (i < names.size() && (names[i] == ' ' || names[i] == ',' || names[i] == '\n')) {
                ++i;
            }
            std::size_t j = i;
            while (j < names.size() && names[j] != ',' && names[j] != ' ' && names[j] != '\n') {
                ++j;
            }
            entries_.emplace_back(v, std::string(names.substr(i, j - i)));
            i = j;
        }
    }
    const std::string* NameOf(E value) const {
        // If two members share a value, the one listed first gives the name.
        for (auto& e : entries_) {
            if (e.first == value) {
                return &e.second;
            }
        }
        return nullptr;
    }
    const std::vector<std::pair<E, std::string>>& Entries() const { return entries_; }

private:
    std::vector<std::pair<E, std::string>> entries_;
};

// Holds only where a BaseEnumTable overload accepts E; other enumerations still work with
// EnumName, which then writes the number.
template <class E>
concept NamedEnum = std::is_enum_v<E> && requires(E e) {
    {BaseEnumTable(e)};
};

// The member name, or the underlying number for a value without a name.
template <class E>
requires std::is_enum_v<E> std::string EnumName(E value) {
    if constexpr (NamedEnum<E>) {
        if (const std::string* n = BaseEnumTable(value).NameOf(value)) {
            return *n;
        }
    }
    return std::to_string(static_cast<long long>(static_cast<std::underlying_type_t<E>>(value)));
}

// Parses a member name (case-insensitive) or a number.
template <NamedEnum E>
std::optional<E> ParseEnum(std::string_view text) {
    auto lower = [](char c) { return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c; };
    // E{} only selects the overload; its value is not used. Case is folded for ASCII letters
    // alone.
    for (auto& [v, n] : BaseEnumTable(E{}).Entries()) {
        if (n.size() == text.size()) {
            bool same = true;
            for (std::size_t i = 0; i < n.size() && same; ++i) {
                same = lower(n[i]) == lower(text[i]);
            }
            if (same) {
                return v;
            }
        }
    }
    if (!text.empty()) {
        long long num = 0;
        std::size_t i = (text[0] == '-' || text[0] == '+') ? 1 : 0;
        if (i == text.size()) {
            return std::nullopt;
        }
        for (; i < text.size(); ++i) {
            if (text[i] < '0' || text[i] > '9') {
                return std::nullopt;
            }
            num = num * 10 + (text[i] - '0');
        }
        // The number is not looked up in the table, so the result may be a value without a name.
        return static_cast<E>(text[0] == '-' ? -num : num);
    }
    return std::nullopt;
}

}  // namespace Base

// Declares the member names of an enumeration; use it in the enumeration's own
// namespace, right after its definition:  BASE_ENUM_NAMES(LogLevel, Off, Fatal, Error)
#define BASE_ENUM_NAMES(E, ...)                                               \
    inline const ::Base::EnumTable<E>& BaseEnumTable(E) {                     \
        using enum E;                                                         \
        static const ::Base::EnumTable<E> table({__VA_ARGS__}, #__VA_ARGS__); \
        return table;                                                         \
    }
