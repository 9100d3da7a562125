#pragma once

namespace Corvane::Framework::Core::Compliance {

// The names of the compliance implementations.
class ComplianceServiceNames {
public:
    static constexpr const char* AppleAppTrackingTransparency = "Apple-AppTrackingTransparency";
};

}  // namespace Corvane::Framework::Core::Compliance
