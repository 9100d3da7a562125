#pragma once

#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "base/Value.h"

namespace Base {

// Composite formatting: "{0}", "{1,-8}", "{2:yyyy-MM-dd}", with "{{" and "}}" for braces.
// Never throws on outside text: a malformed placeholder or one whose index has no argument
// stays in the output as written. Outside text must only ever be an argument, never the pattern.
void FormatTo(std::string& out, std::string_view pattern, std::span<const Value> args);
std::string Format(std::string_view pattern, std::span<const Value> args);
inline std::string Format(std::string_view pattern, const std::vector<Value>& args) {
    return Format(pattern, std::span<const Value>(args.data(), args.size()));
}

template <class... A>
std::string Format(std::string_view pattern, const A&... args) {
    if constexpr (sizeof...(A) == 0) {
        return Format(pattern, std::span<const Value>());
    } else {
        const Value values[] = {Value(args)...};
        return Format(pattern, std::span<const Value>(values, sizeof...(A)));
    }
}

}  // namespace Base
