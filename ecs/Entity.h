#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "ecs/ComponentPool.h"
#include "ecs/ContextInfo.h"
#include "ecs/IComponent.h"

namespace Ecs {

class Context;
class Entity;
class EntityStore;

// What the entities of one context share. Entities live in chunks of memory aligned to
// kEntityChunkBytes, each of which starts with a copy of this, so an entity finds it from its own
// address and needs no pointer of its own.
struct EntityShared {
    Context* context = nullptr;
    ComponentPool* pools = nullptr;
    int totalComponents = 0;
    // From an entity to its component handles, in bytes.
    int handlesOffset = 0;
};

inline constexpr std::size_t kEntityChunkBytes = std::size_t{1} << 20;

// An owner that keeps its own record of the entities it retains: a group, a collector, an entity
// index, a reactive system. Its retains are only counted on the entity; asked whether such an
// owner retains an entity, the context asks the owner. An owner registers with the context under
// the address it is known by as an owner, and never retains an entity twice.
class TrackingOwner {
public:
    virtual bool Holds(const Entity& entity) const = 0;

protected:
    TrackingOwner() = default;
    virtual ~TrackingOwner();
    TrackingOwner(const TrackingOwner&) = delete;
    TrackingOwner& operator=(const TrackingOwner&) = delete;

    void Track(Context& context, const void* key);
    static void Take(Entity& entity);
    static void Drop(Entity& entity);

private:
    Context* context_ = nullptr;
    const void* key_ = nullptr;
};

// An entity of one context: at most one component per component index of the context.
//
// Entities are made, recycled and kept by their context: an entity object lives as long as its
// context, at one address, so a reference to a destroyed entity never dangles (it may, once
// recycled, name a new entity with a new creation index; the old creation index stays readable
// until then). Components are added, replaced and removed by index; the context's groups,
// collectors and indices hear of every such change. Writing a component's fields in place
// notifies nobody.
//
// Components handed to AddComponent and ReplaceComponent come from CreateComponent at the same
// index; the entity owns them from then on and gives them back to the pool when they leave it.
class Entity {
public:
    Entity() = default;
    Entity(const Entity&) = delete;
    Entity& operator=(const Entity&) = delete;

    int creationIndex() const { return creationIndex_; }
    bool isEnabled() const { return state_ == State::Alive; }
    int totalComponents() const { return shared().totalComponents; }
    Context& context() const { return *shared().context; }
    const ContextInfo& contextInfo() const;
    // The entity's place in its context's storage: fixed for the life of the object.
    std::uint32_t slot() const { return slot_; }

    // Fails when the entity is destroyed or already has a component at the index; the component
    // then goes back to the pool.
    void AddComponent(int index, IComponent* component);
    // Fails when the entity is destroyed or has no component at the index.
    void RemoveComponent(int index);
    // Replaces the component at the index, or adds it when there is none; null removes.
    // Groups, collectors and indices see a replacement as a removal followed by an addition.
    // Fails when the entity is destroyed.
    void ReplaceComponent(int index, IComponent* component);

    // Fails when the entity has no component at the index.
    IComponent* GetComponent(int index) const {
        const EntityShared& s = shared();
        const std::uint32_t handle =
            static_cast<unsigned>(index) < static_cast<unsigned>(s.totalComponents) ? Handles(s)[index] : 0;
        if (handle == ComponentPool::kNoHandle) [[unlikely]] {
            ThrowDoesNotHave(index, "get", "from");
        }
        return s.pools[index].At(handle);
    }
    template <class T>
    T& Get(int index) const {
        return *static_cast<T*>(GetComponent(index));
    }
    bool HasComponent(int index) const {
        const EntityShared& s = shared();
        return static_cast<unsigned>(index) < static_cast<unsigned>(s.totalComponents) &&
               Handles(s)[index] != ComponentPool::kNoHandle;
    }
    bool HasComponents(std::span<const int> indices) const;
    bool HasAnyComponent(std::span<const int> indices) const;
    int componentCount() const { return componentCount_; }
    // In ascending component index.
    std::vector<IComponent*> GetComponents() const;
    std::vector<int> GetComponentIndices() const;
    // Removes every component, in ascending index, each with its notification.
    void RemoveAllComponents();

    // A component object for the index from the context's pool for it: the top free object with
    // its old field values, or a new one. For a flag it is the class's shared instance.
    IComponent* CreateComponent(int index) {
        CheckIndex(index);
        return shared().pools[index].Get();
    }
    template <class T>
    T* CreateComponent(int index) {
        return static_cast<T*>(CreateComponent(index));
    }
    ComponentPool& GetComponentPool(int index) const;

    // Sets or clears a flag. Writing the value the entity already has does nothing.
    void SetFlag(int index, bool value) {
        if (value != HasComponent(index)) {
            if (value) {
                AddComponent(index, CreateComponent(index));
            } else {
                RemoveComponent(index);
            }
        }
    }

    // Ownership by reference counting: an owner retains an entity at most once; a destroyed
    // entity is recycled when its last owner releases it. The context retains each of its live
    // entities; its hold ends only with Destroy.
    int retainCount() const { return state_ == State::Recyclable ? 0 : static_cast<int>(retains_); }
    bool IsRetainedBy(const void* owner) const;
    void Retain(const void* owner);
    void Release(const void* owner);

    // Removes every component (with notifications), takes the entity out of its context, and
    // recycles it once nobody retains it. Fails when the entity is already destroyed.
    void Destroy();

    // "Entity_" + creation index + the component names in index order: "Entity_3(Position, View)".
    std::string ToString() const;

private:
    friend class Context;
    friend class EntityStore;
    friend class TrackingOwner;

    enum class State : std::uint8_t {
        Alive,
        Destroyed,   // retained by some owner
        Recyclable,  // waiting in its context's recycle list
    };

    const EntityShared& shared() const {
        return *reinterpret_cast<const EntityShared*>(reinterpret_cast<std::uintptr_t>(this) &
                                                      ~(std::uintptr_t{kEntityChunkBytes} - 1));
    }
    std::uint32_t* Handles(const EntityShared& s) const {
        return reinterpret_cast<std::uint32_t*>(reinterpret_cast<unsigned char*>(const_cast<Entity*>(this)) +
                                                s.handlesOffset);
    }
    // Fails as AddComponent does for a component it cannot take.
    [[noreturn]] void RejectAdd(int index, IComponent* component);
    void ReplaceAt(int index, IComponent* replacement);
    void RemoveAt(int index);
    void CheckIndex(int index) const {
        if (static_cast<unsigned>(index) >= static_cast<unsigned>(totalComponents())) [[unlikely]] {
            ThrowOutOfRange(index);
        }
    }
    [[noreturn]] void ThrowOutOfRange(int index) const;
    const std::string& NameOf(int index) const;
    [[noreturn]] void ThrowDoesNotHave(int index, const char* verb, const char* preposition) const;
    [[noreturn]] void ThrowNotEnabled(int index, const char* verb, const char* preposition) const;

    int creationIndex_ = 0;
    std::uint32_t slot_ = 0;
    // The number of owners; while the entity waits for recycling, the slot of the next one waiting.
    std::uint32_t retains_ = 0;
    std::uint16_t componentCount_ = 0;
    State state_ = State::Destroyed;
};

// A set of entities of one context: dense for walking, with the place of each entity kept by
// its slot for constant-time membership, insertion and removal. Removal moves the last entity
// into the freed place.
class EntitySet {
public:
    std::size_t size() const { return items_.size(); }
    bool empty() const { return items_.empty(); }
    Entity* operator[](std::size_t i) const { return items_[i]; }
    const std::vector<Entity*>& items() const { return items_; }

    bool Contains(const Entity& e) const { return e.slot() < where_.size() && where_[e.slot()] != 0; }

    // False when the entity is already in the set.
    [[nodiscard]] bool Add(Entity& e) {
        const std::uint32_t slot = e.slot();
        if (slot >= where_.size()) {
            where_.resize(std::max<std::size_t>(slot + 1, where_.size() * 2), 0);
        } else if (where_[slot] != 0) {
            return false;
        }
        items_.push_back(&e);
        where_[slot] = static_cast<std::uint32_t>(items_.size());
        return true;
    }

    // False when the entity is not in the set.
    [[nodiscard]] bool Remove(Entity& e) {
        const std::uint32_t slot = e.slot();
        if (slot >= where_.size() || where_[slot] == 0) {
            return false;
        }
        const std::uint32_t at = where_[slot] - 1;
        Entity* last = items_.back();
        items_[at] = last;
        where_[last->slot()] = at + 1;
        items_.pop_back();
        where_[slot] = 0;
        return true;
    }

    void Clear() {
        for (Entity* e : items_) {
            where_[e->slot()] = 0;
        }
        items_.clear();
    }

private:
    std::vector<Entity*> items_;
    std::vector<std::uint32_t> where_;  // slot -> place + 1, 0 when absent
};

}  // namespace Ecs
