#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "base/Value.h"

namespace Corvane::Framework::Services::Advertising {

class AdsExtension {
public:
    // formatStr with its numbered placeholders ("{0}", "{1}", ...) replaced by the texts of args,
    // in the invariant culture; a placeholder without an argument stays as written.
    static std::string SetAdParams(std::string_view formatStr, const std::vector<Base::Value>& args);
};

}  // namespace Corvane::Framework::Services::Advertising
