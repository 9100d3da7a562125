#pragma once

#include <charconv>
#include <cstdint>
#include <string>
#include <string_view>

namespace EntityJson {

// Writes JSON text straight into a string, byte for byte as the JSON library's dump() writes the
// same value with its default settings: no whitespace; strings in UTF-8 with only '"', '\' and
// the control characters escaped (\b, \f, \n, \r, \t, the others as \u00xx); whole numbers in
// decimal; other numbers in the library's shortest form that reads back to the same double
// (0.15, 30.0, 1e-05, 3.4028235e+38), and null for one that is not finite.
//
// Objects and arrays are written by their caller: the opening bracket, each member or element
// after Next (which writes the comma), then the closing bracket.
class JsonTextWriter {
public:
    explicit JsonTextWriter(std::string& out) : out_(&out) {}

    void Raw(char c) { out_->push_back(c); }
    void Raw(std::string_view text) { out_->append(text); }

    void Null() { Raw("null"); }
    void Bool(bool value) { Raw(value ? std::string_view("true") : std::string_view("false")); }
    void Integer(std::int64_t value) {
        char digits[24];
        Raw(std::string_view(digits, std::to_chars(digits, digits + sizeof digits, value).ptr - digits));
    }
    void Double(double value);
    // False, with nothing written, when the text is not well-formed UTF-8 (the library's dump()
    // raises then).
    [[nodiscard]] bool String(std::string_view text);

    // The comma before every member or element but the first; `first` is the caller's state for
    // the object or array, true to start with.
    void Next(bool& first) {
        if (!first) {
            Raw(',');
        }
        first = false;
    }
    // The name of a member that needs no escapes (a field of a component or record) and its ':'.
    void Name(std::string_view name, bool& first) {
        Next(first);
        Raw('"');
        Raw(name);
        Raw("\":");
    }

private:
    void Escaped(std::string_view text, std::size_t from);

    std::string* out_;
};

}  // namespace EntityJson
