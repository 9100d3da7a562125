/*
 * Holds two different tests of an answer: an absent or empty Action passes IsActionValid but fails
 * Validate, while an unlisted one such as "unknown" does the opposite, provided the base check
 * passes.
 */
#include "framework/consent/OFAC/CheckIpResponse.h"

#include "framework/consent/OFAC/OFACIntegrationServiceConsts.h"

namespace Corvane::Framework::Services::OFAC {

bool CheckIpResponse::IsActionValid() const {
    using Actions = OFACIntegrationServiceConsts::PlintharOFACActions;
    return !Action || Action->empty() || *Action == Actions::Reject || *Action == Actions::Screen;
}

bool CheckIpResponse::Validate() const {
    return RestBaseResponse::Validate() && Action && !Action->empty();
}

std::optional<std::string> CheckIpResponse::CreateValidationString(const std::string&) const {
    return std::string();
}

}  // namespace Corvane::Framework::Services::OFAC
