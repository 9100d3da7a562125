#pragma once

#include <string>
#include <string_view>
#include "base/CallerFunction.h"

// The game's own log helper. Plain lines are written only while isLoggable is on; warnings and
// errors always. Each line starts with the calling class in square brackets, taken from the
// caller's source location ("[NoClass]" outside any class).
class Dbg {
public:
    static inline bool isLoggable = false;

    static std::string CurrentClass(Base::CallerFunction caller = Base::CallerFunction::current());
    // The class part of a function signature as the compiler spells it ("" for none).
    static std::string ClassOfFunction(std::string_view functionName);

    static void Log(std::string_view message, Base::CallerFunction caller = Base::CallerFunction::current());
    static void Log(std::string_view message, std::string_view color,
                    Base::CallerFunction caller = Base::CallerFunction::current());
    static void LogWarning(std::string_view message,
                           Base::CallerFunction caller = Base::CallerFunction::current());
    static void LogError(std::string_view message,
                         Base::CallerFunction caller = Base::CallerFunction::current());
};
