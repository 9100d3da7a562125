/*
 * Lets code initialize, query and delete a factory through a base pointer without knowing its key
 * and value types.
 */
#pragma once

namespace Corvane::Framework::Core::Factory {

class IFactory {
public:
    virtual ~IFactory() = default;
    virtual void Init(bool preventValueOverride) = 0;
    [[nodiscard]] virtual bool Destroy() = 0;
    virtual bool IsInitialized() const = 0;
};

}  // namespace Corvane::Framework::Core::Factory
