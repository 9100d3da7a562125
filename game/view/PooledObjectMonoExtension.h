#pragma once

#include <cstdint>
#include <string>

#include "engine/Behaviour.h"

// Sits on every object the object pool made and remembers the key of the pool it belongs to, so
// that the object can be given back without naming its pool.
class PooledObjectMonoExtension final : public Engine::Behaviour {
public:
    void SetKey(std::string key) { objectKey = std::move(key); }
    const std::string& GetKey() const { return objectKey; }

    std::string objectKey;

private:
    friend class ObjectPool;
    // The pool that last took the object back and the pool set-up it belongs to: while the pools
    // stay as they were and the key is unchanged, giving the object back needs no look-up.
    const void* pool_ = nullptr;
    std::uint64_t poolEpoch_ = 0;
};
