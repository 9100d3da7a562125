/*
 * Fills the keyed map of AbstractFactory from an initializer's list; without an initializer the
 * factory is still initialized, but empty.
 */
#include "framework/core/Factory/SingletonFactory.h"

namespace Corvane::Framework::Core::Factory {

SingletonFactory::SingletonFactory(std::shared_ptr<IFactoryInitializer<ISingletonInstance>> initializer)
    : _initializer(std::move(initializer)) {}

void SingletonFactory::Init(bool preventValueOverride) {
    // Must come first: Add silently drops values until the base has created the map.
    AbstractFactory::Init(preventValueOverride);
    if (!_initializer) {
        return;
    }
    for (std::shared_ptr<ISingletonInstance>& instance : _initializer->GetAllData()) {
        if (instance) {
            Add(instance->GetSingletonKey(), instance);
        }
    }
}

}  // namespace Corvane::Framework::Core::Factory
