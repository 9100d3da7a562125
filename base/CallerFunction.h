#pragma once

#if __has_include(<source_location>)
#include <source_location>
#endif

namespace Base {

// The function that called us, taken from a default argument. With the standard library's
// source location it carries the full signature (class included); compilers without it give
// the plain function name.
class CallerFunction {
public:
#if defined(__cpp_lib_source_location)
    static constexpr CallerFunction current(std::source_location where = std::source_location::current()) {
        return CallerFunction(where.function_name());
    }
#else
    static constexpr CallerFunction current(const char* name = __builtin_FUNCTION()) {
        return CallerFunction(name);
    }
#endif
    constexpr const char* function_name() const {
        return name_;
    }

private:
    constexpr explicit CallerFunction(const char* name) : name_(name ? name : "") {}
    const char* name_;
};

}  // namespace Base
