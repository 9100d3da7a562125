#pragma once

#include <string>

namespace Corvane::Framework::Core::Context {

// A service's description of the configuration context it needs: Init() first, then Validate(),
// which gives false and a reason when the context lacks what the service needs.
class ISubContextDef {
public:
    virtual ~ISubContextDef() = default;
    virtual void Init() = 0;
    [[nodiscard]] virtual bool Validate(std::string& notValidatedReason) = 0;
};

}  // namespace Corvane::Framework::Core::Context
