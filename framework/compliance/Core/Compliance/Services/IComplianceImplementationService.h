#pragma once

#include <string>

namespace Corvane::Framework::Core::Compliance::Services {

// One compliance implementation: its name, whether configuration switched it on, whether it is
// ready, and whether the device supports it.
class IComplianceImplementationService {
public:
    virtual ~IComplianceImplementationService() = default;
    virtual std::string Name() = 0;
    virtual bool IsEnabled() = 0;
    virtual bool IsInitialized() = 0;
    virtual bool IsSupported() = 0;
};

}  // namespace Corvane::Framework::Core::Compliance::Services
