#pragma once

#include <cstdint>
#include <memory>
#include <stdexcept>

#include "framework/core/Collections/KeyValueContainer.h"
#include "framework/core/Factory/IFactory.h"

namespace Corvane::Framework::Core::Factory {

// Keyed instances of V. Nothing is stored before Init. With overriding prevented the first
// value added under a key stays; otherwise a later one replaces it. No lock: one thread only.
template <class K, class V>
class AbstractFactory : public IFactory {
public:
    using Value = std::shared_ptr<V>;

    // Starts over with an empty map.
    void Init(bool preventValueOverride) override {
        _factoryDataMap = std::make_unique<Collections::KeyValueContainer<K, Value>>();
        _preventValueOverride = preventValueOverride;
        initialized = true;
    }

    // Changes nothing.
    [[nodiscard]] bool Destroy() override { return true; }

    bool IsInitialized() const override { return initialized; }

    void Add(const K& key, Value value) {
        if (_factoryDataMap) {
            _factoryDataMap->Put(key, std::move(value), !_preventValueOverride);
        }
    }

    // The stored value; null before Init or for an unknown key.
    Value Get(const K& key) const { return _factoryDataMap ? _factoryDataMap->Get(key) : Value(); }

    void Remove(const K& key) {
        if (_factoryDataMap) {
            _factoryDataMap->Remove(key);
        }
    }

    bool Contains(const K& key) const { return _factoryDataMap && _factoryDataMap->Contains(key); }

    // Throws std::logic_error before Init.
    std::int32_t Count() const {
        if (!_factoryDataMap) {
            throw std::logic_error("the factory is not initialized");
        }
        return _factoryDataMap->Count();
    }

protected:
    bool initialized = false;
    std::unique_ptr<Collections::KeyValueContainer<K, Value>> _factoryDataMap;
    bool _preventValueOverride = false;
};

}  // namespace Corvane::Framework::Core::Factory
