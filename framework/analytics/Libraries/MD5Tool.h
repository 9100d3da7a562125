#pragma once

#include <string>
#include <string_view>

namespace Corvane::Framework::Services::Analytics::SDK::Libraries {

class MD5Tool {
public:
    // The MD5 of the text's ASCII bytes, each byte as two upper-case hexadecimal digits; every
    // character outside ASCII (and every ill-formed UTF-8 sequence) counts as a question mark.
    static std::string CalculateMD5Hash(std::string_view input);
};

}  // namespace Corvane::Framework::Services::Analytics::SDK::Libraries
