#pragma once

#include <limits>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <type_traits>

#include "base/EnumNames.h"
#include "base/Text.h"

namespace Corvane::Framework::Core::Common {

class EnumUtils {
public:
    // The member's name ("Android"), lower-cased when toLower is set ("android"); absent for
    // an absent value. A value without a name gives its number.
    template <class E>
    requires std::is_enum_v<E>
    static std::optional<std::string> ToString(std::optional<E> value, bool toLower) {
        if (!value) {
            return std::nullopt;
        }
        std::string name = Base::EnumName(*value);
        return toLower ? Base::ToLowerAscii(name) : name;
    }

    template <class E>
    requires std::is_enum_v<E>
    static std::optional<std::string> ToString(E value, bool toLower) {
        return ToString(std::optional<E>(value), toLower);
    }

    // A member name of T, in any case, or a number in the range of T's underlying type;
    // blanks around the text are ignored. Anything else throws std::invalid_argument.
    template <Base::NamedEnum T>
    static T Parse(std::string_view value) {
        using U = std::underlying_type_t<T>;
        const std::string_view text = Base::TrimAscii(value);
        if (!text.empty() && (text[0] == '-' || text[0] == '+' || (text[0] >= '0' && text[0] <= '9'))) {
            const std::optional<long long> number = Base::ParseInt64(text);
            if (number && FitsIn<U>(*number)) {
                return static_cast<T>(static_cast<U>(*number));
            }
        } else if (std::optional<T> member = Base::ParseEnum<T>(text)) {
            return *member;
        }
        throw std::invalid_argument("Requested value '" + std::string(value) + "' was not found.");
    }

private:
    template <class U>
    static bool FitsIn(long long number) {
        if constexpr (std::is_signed_v<U>) {
            return number >= static_cast<long long>(std::numeric_limits<U>::min()) &&
                   number <= static_cast<long long>(std::numeric_limits<U>::max());
        } else {
            return number >= 0 && static_cast<unsigned long long>(number) <= std::numeric_limits<U>::max();
        }
    }
};

}  // namespace Corvane::Framework::Core::Common
