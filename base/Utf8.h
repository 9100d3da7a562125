#pragma once

#include <string>
#include <string_view>

namespace Base {

// Whether the bytes are well-formed UTF-8 (no overlong forms, no surrogates, nothing above U+10FFFF).
bool IsValidUtf8(std::string_view bytes);

// Decodes bytes as UTF-8 text the way a lenient decoder does: every maximal ill-formed
// subsequence becomes one U+FFFD. Well-formed input comes back unchanged (and uncopied).
std::string Utf8Sanitize(std::string bytes);

}  // namespace Base
