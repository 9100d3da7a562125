/*
 * Hands a factory its instances as shared pointers, so they live as long as either side holds
 * them.
 */
#pragma once

#include <memory>
#include <vector>

namespace Corvane::Framework::Core::Factory {

template <class V>
class IFactoryInitializer {
public:
    virtual ~IFactoryInitializer() = default;
    virtual void Init() = 0;
    virtual std::vector<std::shared_ptr<V>> GetAllData() = 0;
};

}  // namespace Corvane::Framework::Core::Factory
