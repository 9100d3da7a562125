#pragma once

#include <type_traits>

// Bit operations on flag enumerations, by their integer values.
class FlagsHelper {
public:
    // Whether flags and flag share at least one set bit.
    template <class T>
    requires std::is_enum_v<T>
    [[nodiscard]] static bool HasFlag(T flags, T flag) { return (Bits(flags) & Bits(flag)) != 0; }

    // Sets the bits of flag in flags.
    template <class T>
    requires std::is_enum_v<T>
    static void AddFlag(T& flags, T flag) { flags = static_cast<T>(Bits(flags) | Bits(flag)); }

    // Clears the bits of flag in flags.
    template <class T>
    requires std::is_enum_v<T>
    static void RemoveFlag(T& flags, T flag) { flags = static_cast<T>(Bits(flags) & ~Bits(flag)); }

private:
    template <class T>
    static constexpr std::underlying_type_t<T> Bits(T value) {
        return static_cast<std::underlying_type_t<T>>(value);
    }
};
