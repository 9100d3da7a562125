#pragma once

#include <string>

#include "engine/Behaviour.h"

// Sits on every object the object pool made and remembers the key of the pool it belongs to, so
// that the object can be given back without naming its pool.
class PooledObjectMonoExtension final : public Engine::Behaviour {
public:
    void SetKey(std::string key) { objectKey = std::move(key); }
    const std::string& GetKey() const { return objectKey; }

    std::string objectKey;
};
