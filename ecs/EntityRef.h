#pragma once

#include <cstddef>
#include <cstdint>
#include <typeindex>  // declares std::hash, without the weight of <functional>

namespace Ecs {

// A checked reference to an entity: the entity object together with the creation index it had
// when the reference was made. Entity objects live in their context's storage for the context's
// whole life and are recycled with a fresh creation index, so once the referenced entity is
// destroyed, and also after its object was reused for another entity, Get() gives nullptr: a
// recycled entity never passes for the one that was referenced. A reference must not outlive
// the context of its entity.
//
// Two references are equal when they were made from the same entity (object and creation
// index), whether or not it still lives; the null reference equals only null references.
template <class E>
class EntityRef {
public:
    EntityRef() = default;
    EntityRef(std::nullptr_t) {}
    EntityRef(E* entity) : entity_(entity), creationIndex_(entity ? entity->creationIndex() : 0) {}
    EntityRef(E& entity) : EntityRef(&entity) {}

    // The entity while it lives as the one referenced, else nullptr.
    E* Get() const {
        return entity_ && entity_->isEnabled() && entity_->creationIndex() == creationIndex_ ? entity_
                                                                                             : nullptr;
    }
    E* operator->() const { return Get(); }
    E& operator*() const { return *Get(); }
    explicit operator bool() const { return Get() != nullptr; }

    // Whether the reference was made from an entity at all (live or not).
    bool IsSet() const { return entity_ != nullptr; }
    // The creation index the referenced entity had; 0 for the null reference.
    int creationIndex() const { return creationIndex_; }

    friend bool operator==(const EntityRef& a, const EntityRef& b) {
        return a.entity_ == b.entity_ && a.creationIndex_ == b.creationIndex_;
    }
    friend bool operator==(const EntityRef& a, std::nullptr_t) { return a.entity_ == nullptr; }
    // Whether the reference names exactly this live entity.
    friend bool operator==(const EntityRef& a, const E* entity) {
        return entity != nullptr && a.Get() == entity;
    }

    std::size_t Hash() const {
        return static_cast<std::size_t>(reinterpret_cast<std::uintptr_t>(entity_)) ^
               (static_cast<std::size_t>(creationIndex_) << 1);
    }

private:
    E* entity_ = nullptr;
    int creationIndex_ = 0;
};

}  // namespace Ecs

template <class E>
struct std::hash<Ecs::EntityRef<E>> {
    std::size_t operator()(const Ecs::EntityRef<E>& ref) const { return ref.Hash(); }
};
