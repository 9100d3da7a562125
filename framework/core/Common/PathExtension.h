#pragma once

#include <initializer_list>
#include <string>
#include <string_view>

// Joins path parts from left to right, starting from the empty text: an empty left side gives
// the right part, an absolute right part replaces what was joined so far, otherwise the two are
// joined with one directory separator.
class PathExtension {
public:
    template <class... Parts>
    static std::string Combine(const Parts&... parts) {
        return CombineAll({std::string_view(parts)...});
    }

private:
    static std::string CombineAll(std::initializer_list<std::string_view> parts);
};
