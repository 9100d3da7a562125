/*
 * Fills an ad text's numbered placeholders by handing the format and its arguments straight to the
 * shared formatter.
 */
#include "framework/ads/AdsExtension.h"

#include "base/Format.h"

namespace Corvane::Framework::Services::Advertising {

std::string AdsExtension::SetAdParams(std::string_view formatStr, const std::vector<Base::Value>& args) {
    return Base::Format(formatStr, args);
}

}  // namespace Corvane::Framework::Services::Advertising
