#pragma once

namespace Corvane::Framework::Core::Compliance {

// The GDPR side of the core compliance service; it declares nothing yet.
class IQNDLCoreComplianceServiceGDPR {
public:
    virtual ~IQNDLCoreComplianceServiceGDPR() = default;
};

}  // namespace Corvane::Framework::Core::Compliance
