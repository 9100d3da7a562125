#pragma once

#include <string>
#include <string_view>

// Rich-text markup for log lines.
class StringLoggingExtensions {
public:
    // "<color=#code>message</color>"; the code is hex digits without "#".
    static std::string Colored(std::string_view message, std::string_view colorCode);
    static std::string Sized(std::string_view message, int size);
    static std::string Bold(std::string_view message);
    static std::string Italics(std::string_view message);
};
