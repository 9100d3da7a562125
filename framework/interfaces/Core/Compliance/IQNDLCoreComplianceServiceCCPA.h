#pragma once

namespace Corvane::Framework::Core::Compliance {

// The CCPA side of the core compliance service; it declares nothing yet.
class IQNDLCoreComplianceServiceCCPA {
public:
    virtual ~IQNDLCoreComplianceServiceCCPA() = default;
};

}  // namespace Corvane::Framework::Core::Compliance
