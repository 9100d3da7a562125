/*
 * Makes component objects in chunks of doubling size and finds them again from their handles by
 * arithmetic alone. Init fixes the slot layout and must come before the first Get, which falls
 * back on Make when no object is free. The first object made also shows where the IComponent base
 * lies within it, and later address sums and the destructor depend on that offset.
 */
#include "ecs/ComponentPool.h"

#include <algorithm>
#include <new>
#include <stdexcept>
#include <string>

namespace Ecs {

namespace {

constexpr std::size_t RoundUp(std::size_t n, std::size_t a) {
    return (n + a - 1) / a * a;
}

std::size_t SlotAlign(const ComponentType& type) {
    return std::max(type.align, alignof(std::uint32_t));
}

}  // namespace

// Keeps a pointer to the type, which must outlive the pool. With size 24 and alignment 8, the four
// bytes sit at 24, the sum is 28 and a slot takes 32 bytes.
void ComponentPool::Init(const ComponentType& type) {
    type_ = &type;
    flag_ = type.flagInstance != nullptr;
    if (flag_) {
        bias_[kFirstBit] = reinterpret_cast<std::uintptr_t>(type.flagInstance);
        slotSize_ = 0;
        return;
    }
    // The object, then the pool's four bytes, then padding up to the object's alignment.
    slotSize_ = RoundUp(RoundUp(type.size, alignof(std::uint32_t)) + sizeof(std::uint32_t), SlotAlign(type));
}

ComponentPool::~ComponentPool() {
    if (!type_ || type_->flagInstance) {
        return;
    }
    // Chunks fill in order, so the first one with nothing made ends the walk. Free objects are
    // destroyed too, since pushing them back leaves them constructed.
    for (unsigned bit = kFirstBit; bit < kBits && MadeIn(bit) > 0; ++bit) {
        const std::uint32_t first = std::uint32_t{1} << bit;
        unsigned char* memory = reinterpret_cast<unsigned char*>(At(first)) - baseOffset_;
        for (std::size_t i = 0; i < MadeIn(bit); ++i) {
            type_->destroy(memory + i * slotSize_);
        }
        ::operator delete(memory, std::align_val_t(SlotAlign(*type_)));
    }
}

IComponent* ComponentPool::Make() {
    // The last handle is 0xffffffff; one more would wrap to 0, which names no object.
    if (made_ == std::size_t{0xffffffffu} - kFirstHandle + 1) {
        throw std::length_error("Too many objects of component " + std::string(type_->type->name()) + "!");
    }
    const auto handle = static_cast<std::uint32_t>(kFirstHandle + made_);
    const auto bit = static_cast<unsigned>(TopBit(handle));
    const std::uint32_t first = std::uint32_t{1} << bit;
    unsigned char* where;
    // A power of two opens a chunk: with 16 objects made, the handle is 32 and room for 32 is
    // allocated. With 20 made, it is 36, the fifth slot of that chunk.
    if (handle == first) {
        where = static_cast<unsigned char*>(
            ::operator new (std::size_t{first} * slotSize_, std::align_val_t(SlotAlign(*type_))));
    } else {
        where = reinterpret_cast<unsigned char*>(At(handle)) - baseOffset_;
    }
    IComponent* c = type_->construct(where);
    if (handle == first) {
        if (baseOffset_ < 0) {
            // The IComponent base need not sit at the start of the object: learn where it does.
            baseOffset_ = reinterpret_cast<unsigned char*>(c) - where;
            tagOffset_ =
                static_cast<std::ptrdiff_t>(RoundUp(type_->size, alignof(std::uint32_t))) - baseOffset_;
        }
        // Taking off the first handle's share lets At add the whole handle. For first handle 32
        // and slot size 24 the bias is 768 below the first object, and handle 33 adds 792, landing
        // 24 past it.
        bias_[bit] = reinterpret_cast<std::uintptr_t>(c) - std::uintptr_t{first} * slotSize_;
    }
    TagOf(c) = handle;
    ++made_;
    return c;
}

bool ComponentPool::Holds(const IComponent* component) const {
    if (!type_ || !component) {
        return false;
    }
    if (type_->flagInstance) {
        return component == type_->flagInstance;
    }
    const auto at = reinterpret_cast<std::uintptr_t>(component);
    for (unsigned bit = kFirstBit; bit < kBits && MadeIn(bit) > 0; ++bit) {
        const std::uint32_t first = std::uint32_t{1} << bit;
        const auto begin = reinterpret_cast<std::uintptr_t>(At(first));
        if (at >= begin && at < begin + MadeIn(bit) * slotSize_) {
            const std::uintptr_t offset = at - begin;
            // The tag of a free object names the next free one or 0, never itself, so a free
            // object fails here, as does an address inside a slot.
            return offset % slotSize_ == 0 &&
                   TagOf(component) == first + static_cast<std::uint32_t>(offset / slotSize_);
        }
    }
    return false;
}

}  // namespace Ecs
