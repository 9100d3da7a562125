#pragma once

#include <memory>
#include <string>

#include "framework/core/Factory/AbstractFactory.h"
#include "framework/core/Factory/IFactoryInitializer.h"
#include "framework/core/Factory/ISingletonInstance.h"

namespace Corvane::Framework::Core::Factory {

// Singleton instances by their own key, taken from an initializer at Init.
class SingletonFactory : public AbstractFactory<std::string, ISingletonInstance> {
public:
    explicit SingletonFactory(std::shared_ptr<IFactoryInitializer<ISingletonInstance>> initializer);

    // Starts over, then adds every instance of the initializer in list order under its key:
    // with overriding prevented the first instance of a key wins, otherwise the last.
    void Init(bool preventValueOverride) override;

private:
    std::shared_ptr<IFactoryInitializer<ISingletonInstance>> _initializer;
};

}  // namespace Corvane::Framework::Core::Factory
