#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace Corvane::Framework::Services::Analytics::SDK::Libraries {

// The client's JSON text: no blanks, members in the order given, and in strings only the quote,
// the backslash and the control characters (U+0000 to U+001F, U+007F to U+009F) escaped; every
// other character is written as it is. Bytes that are not UTF-8 are written as U+FFFD, so no
// text from the device can make the writer fail.
class CompactJson {
public:
    static void AppendString(std::string& out, std::string_view text);
    static void AppendString(std::string& out, const std::string& text) {
        AppendString(out, std::string_view(text));
    }
    // null for none.
    static void AppendString(std::string& out, const std::optional<std::string>& text);

    // An object of the entries of a map from text to text (or to an optional text), in its order.
    template <class Map>
    static void AppendObject(std::string& out, const Map& map) {
        out.push_back('{');
        bool first = true;
        for (const auto& [key, value] : map) {
            if (!first) {
                out.push_back(',');
            }
            first = false;
            AppendString(out, key);
            out.push_back(':');
            AppendString(out, value);
        }
        out.push_back('}');
    }

private:
    static void AppendWellFormed(std::string& out, std::string_view text);
};

}  // namespace Corvane::Framework::Services::Analytics::SDK::Libraries
