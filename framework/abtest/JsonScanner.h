#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace Corvane::Framework::Services::ABTest {

// A checking reader of JSON text that finds where values begin and end without building them,
// for records whose large members are kept as text. Every function throws
// nlohmann::json::parse_error for text that is not well-formed JSON.
class JsonScanner {
public:
    // Values nested deeper than this are refused.
    static constexpr int MaxDepth = 256;

    explicit JsonScanner(std::string_view text) : text_(text) {}

    std::size_t Position() const { return pos_; }
    bool AtEnd() { return SkipWhitespace() == text_.size(); }
    // The next character after white space; '\0' at the end.
    char Peek();
    // Takes the character (after white space), else throws.
    void Expect(char c);
    // Takes the character when it comes next (after white space).
    bool Take(char c);

    // One whole value, checked; its text.
    std::string_view Value();
    // One string value, checked; its text with the quotes.
    std::string_view StringToken();
    // The text of a string token, escapes resolved.
    static std::string Decode(std::string_view token);

private:
    std::size_t SkipWhitespace();
    void ValueAt(int depth);
    void String();
    void Number();
    void Literal(std::string_view word);
    [[noreturn]] void Fail(const char* what) const;

    std::string_view text_;
    std::size_t pos_ = 0;
};

}  // namespace Corvane::Framework::Services::ABTest
