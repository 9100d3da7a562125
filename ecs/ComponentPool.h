#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdint>

#include "ecs/IComponent.h"

namespace Ecs {

// The component objects of one component index of a context: every object it ever made, and the
// stack of those that are free. Objects are made in chunks, so components of one index lie close
// together, and are destroyed only with the pool. A pool of a flag class holds nothing: it always
// hands out the class's shared instance.
//
// Each object is known by a handle, a number fixed for the object's life, which is what an entity
// keeps per component index (0 stands for no component). Behind each object the pool keeps four
// bytes of its own: while the object is in use they hold its handle, while it is free the handle
// of the next free object. So the free stack needs no memory beyond the objects, and a pooled
// object keeps its field values untouched.
class ComponentPool {
public:
    ComponentPool() = default;
    ~ComponentPool();
    ComponentPool(const ComponentPool&) = delete;
    ComponentPool& operator=(const ComponentPool&) = delete;

    void Init(const ComponentType& type);
    const ComponentType& type() const { return *type_; }

    // The top free object (old field values kept), or a new one when none is free.
    IComponent* Get() {
        if (flag_) {
            return type_->flagInstance;
        }
        if (top_ == kNoHandle) {
            return Make();
        }
        const std::uint32_t handle = top_;
        IComponent* c = At(handle);
        std::uint32_t& tag = TagOf(c);
        top_ = tag;
        tag = handle;
        --free_;
        return c;
    }

    // Takes back an object this pool made.
    void Push(IComponent* component) {
        if (component && !flag_) {
            std::uint32_t& tag = TagOf(component);
            const std::uint32_t handle = tag;
            tag = top_;
            top_ = handle;
            ++free_;
        }
    }

    std::size_t Count() const { return free_; }

    // The handle that names no object.
    static constexpr std::uint32_t kNoHandle = 0;

    // The object of a handle this pool gave out.
    IComponent* At(std::uint32_t handle) const {
        return reinterpret_cast<IComponent*>(bias_[TopBit(handle)] + std::uintptr_t{handle} * slotSize_);
    }
    // The handle of an object this pool made, while it is in use.
    std::uint32_t HandleOf(const IComponent* component) const {
        return flag_ ? kFirstHandle : TagOf(component);
    }
    // Whether the object is one of this pool's, in use under its handle (for debug checks).
    bool Holds(const IComponent* component) const;

private:
    // The objects come in chunks: the chunk of top bit b holds the 1 << b objects with the handles
    // from 1 << b on, for b from 4 (the first handle is 16) to 31.
    static constexpr std::uint32_t kFirstHandle = 16;
    static constexpr unsigned kFirstBit = 4;
    static constexpr unsigned kBits = 32;

    static std::size_t TopBit(std::uint32_t handle) {
        return static_cast<std::size_t>(63 ^ __builtin_clzll(handle));
    }
    // The objects made in the chunk of a top bit.
    std::size_t MadeIn(unsigned bit) const {
        const std::size_t first = std::size_t{1} << bit;
        const std::size_t end = kFirstHandle + made_;
        return end <= first ? 0 : std::min(first, end - first);
    }
    std::uint32_t& TagOf(const IComponent* component) const {
        return *reinterpret_cast<std::uint32_t*>(
            reinterpret_cast<unsigned char*>(const_cast<IComponent*>(component)) + tagOffset_);
    }
    IComponent* Make();

    // bias_[b] + handle * slotSize_ is the object of a handle with top bit b: the address of the
    // chunk's first object less its first handle's share. A flag pool has one chunk, of top bit 4,
    // which is the shared instance, with a slot size of 0.
    std::uintptr_t bias_[kBits] = {};
    const ComponentType* type_ = nullptr;
    std::size_t slotSize_ = 0;
    std::ptrdiff_t tagOffset_ = 0;
    std::ptrdiff_t baseOffset_ = -1;  // from the memory of an object to its IComponent, once known
    std::size_t free_ = 0;
    std::size_t made_ = 0;           // objects made, with the handles from kFirstHandle on
    std::uint32_t top_ = kNoHandle;  // handle of the top free object
    bool flag_ = false;
};

}  // namespace Ecs
