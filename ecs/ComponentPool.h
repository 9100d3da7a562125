#pragma once

#include <cstddef>
#include <vector>

#include "ecs/IComponent.h"

namespace Ecs {

// The free component objects of one component index of a context, and the storage of every
// object it ever made. Objects are made in chunks, so components of one index lie close together,
// and are destroyed only with the pool. A pool of a flag class holds nothing: it always hands out
// the class's shared instance.
class ComponentPool {
public:
    ComponentPool() = default;
    ~ComponentPool();
    ComponentPool(const ComponentPool&) = delete;
    ComponentPool& operator=(const ComponentPool&) = delete;

    void Init(const ComponentType& type) { type_ = &type; }
    const ComponentType& type() const { return *type_; }

    // The top free object (old field values kept), or a new one when none is free.
    IComponent* Get() {
        if (type_->flagInstance) {
            return type_->flagInstance;
        }
        if (!free_.empty()) {
            IComponent* c = free_.back();
            free_.pop_back();
            return c;
        }
        return Make();
    }

    // Takes back an object this pool made.
    void Push(IComponent* component) {
        if (component && !type_->flagInstance) {
            free_.push_back(component);
        }
    }

    std::size_t Count() const { return free_.size(); }

private:
    struct Chunk {
        unsigned char* memory;
        std::size_t capacity;
        std::size_t used;
    };
    IComponent* Make();

    const ComponentType* type_ = nullptr;
    std::vector<IComponent*> free_;
    std::vector<Chunk> chunks_;
};

}  // namespace Ecs
