#pragma once

#include <algorithm>
#include <cstdint>
#include <initializer_list>
#include <map>
#include <memory>
#include <new>
#include <string>
#include <unordered_map>
#include <vector>

#include "ecs/Collector.h"
#include "ecs/ComponentPool.h"
#include "ecs/ContextInfo.h"
#include "ecs/Entity.h"
#include "ecs/EntityIndex.h"
#include "ecs/EntityList.h"
#include "ecs/Group.h"
#include "ecs/IContexts.h"
#include "ecs/Matcher.h"
#include "ecs/OwnerSet.h"

namespace Ecs {

// The entity objects of one context, in chunks aligned to kEntityChunkBytes: a header holding the
// context's EntityShared, then the entities side by side, each followed by its component handles,
// so that walking a group reads memory in order. Objects stay at their address until the store
// goes; a slot number finds its object.
class EntityStore {
public:
    virtual ~EntityStore();
    EntityStore(const EntityStore&) = delete;
    EntityStore& operator=(const EntityStore&) = delete;

    // What every chunk header holds; set by the context before the first entity is made.
    void Bind(const EntityShared& shared) { shared_ = shared; }
    // A new entity object in the next slot, without components.
    Entity* Allocate();
    Entity* At(std::uint32_t slot) const {
        return reinterpret_cast<Entity*>(chunks_[slot >> shift_] + kHeaderBytes +
                                         std::size_t{slot & mask_} * stride_ + entityOffset_);
    }
    std::uint32_t slotCount() const { return count_; }

protected:
    // Fails with std::length_error when one entity and its handles do not fit in a chunk.
    EntityStore(std::size_t entitySize, std::size_t entityAlign, int totalComponents);
    // Makes the entity object at `where` and gives its Entity part.
    virtual Entity* Construct(void* where) = 0;

    static constexpr std::size_t kHeaderBytes = 64;

private:
    EntityShared shared_;
    std::size_t handlesAt_;  // from the start of an entity object to its handles
    std::size_t total_;
    std::size_t stride_;
    unsigned shift_ = 0;  // a chunk holds 1 << shift_ entities
    std::uint32_t mask_ = 0;
    std::size_t chunkBytes_ = 0;
    std::ptrdiff_t entityOffset_ = -1;  // from an entity object to its Entity part, once known
    std::uint32_t count_ = 0;
    std::vector<unsigned char*> chunks_;
};

// The entities of one kind, their component pools, groups and entity indices.
//
// A context counts creation indices from its first one; an index is never given twice while the
// context lives (a reset starts the count again). Destroyed entities are recycled once nobody
// retains them. Every live entity is retained by its context.
//
// Collectors, reactive systems and anything else that holds groups or entities must be gone
// before their context.
class Context {
public:
    virtual ~Context();
    Context(const Context&) = delete;
    Context& operator=(const Context&) = delete;

    const ContextInfo& contextInfo() const { return info_; }
    int totalComponents() const { return totalComponents_; }
    // The creation index the next entity gets.
    int creationIndex() const { return creationIndex_; }
    int count() const { return count_; }
    int reusableEntitiesCount() const { return reusableCount_; }
    // Destroyed entities that some owner still retains.
    int retainedEntitiesCount() const { return retainedCount_; }

    Entity* CreateEntity();
    bool HasEntity(const Entity& entity) const { return &entity.context() == this && entity.isEnabled(); }
    // The live entities, in storage order.
    EntityList GetEntities();
    EntityList GetEntities(const Matcher& matcher) { return GetGroup(matcher).GetEntities(); }
    void DestroyAllEntities();

    // The group of the matcher, made and filled from the existing entities on first request.
    // Fails with MatcherException for an index the context does not have.
    Group& GetGroup(const Matcher& matcher);

    std::unique_ptr<Collector> CreateCollector(const Matcher& matcher,
                                               GroupEvent groupEvent = GroupEvent::Added);
    std::unique_ptr<Collector> CreateCollector(std::initializer_list<TriggerOnEvent> triggers);

    // Fails with EntityIndexException when the name is taken, or unknown.
    void AddEntityIndex(std::unique_ptr<IEntityIndex> entityIndex);
    IEntityIndex& GetEntityIndex(const std::string& name) const;

    ComponentPool& GetComponentPool(int index);

    void ResetCreationIndex() { creationIndex_ = startCreationIndex_; }
    // Destroys every entity and starts the creation index again.
    void Reset();

    // The context's name.
    std::string ToString() const { return info_.name; }

protected:
    // Fails with ContextInfoException when the info does not name and type every component, or
    // names more than 65535.
    Context(int totalComponents, int startCreationIndex, ContextInfo info,
            std::unique_ptr<EntityStore> store);

private:
    friend class Entity;
    friend class TrackingOwner;

    static constexpr std::uint32_t kNoSlot = 0xffffffffu;

    void ComponentAddedOrRemoved(Entity& entity, int index, IComponent* component) {
        if (!groupsForIndex_[static_cast<std::size_t>(index)].empty()) {
            UpdateGroups(entity, index, component);
        }
    }
    void ComponentReplaced(Entity& entity, int index, IComponent* previous, IComponent* current) {
        if (!groupsForIndex_[static_cast<std::size_t>(index)].empty()) {
            ReplaceInGroups(entity, index, previous, current);
        }
    }
    void UpdateGroups(Entity& entity, int index, IComponent* component);
    void ReplaceInGroups(Entity& entity, int index, IComponent* previous, IComponent* current);
    void DestroyEntity(Entity& entity);
    // The last owner of a destroyed entity let it go.
    void EntityReleased(Entity& entity);
    void Recycle(Entity& entity);
    // Takes a recyclable entity out of the recycle list again: an owner retains it.
    void Unrecycle(Entity& entity);

    // Owners other than the context itself and its tracking owners, by entity slot.
    bool IsRetainedBy(const Entity& entity, const void* owner) const;
    void AddOwner(const Entity& entity, const void* owner);
    [[nodiscard]] bool RemoveOwner(const Entity& entity, const void* owner);

    ContextInfo info_;
    int totalComponents_;
    int startCreationIndex_;
    int creationIndex_;
    std::unique_ptr<ComponentPool[]> pools_;
    std::unique_ptr<EntityStore> store_;

    int count_ = 0;
    EntitySnapshot snapshot_;
    std::uint32_t recycleHead_ = kNoSlot;  // slot of the entity recycled next
    int reusableCount_ = 0;
    int retainedCount_ = 0;

    std::unordered_map<Matcher, std::unique_ptr<Group>, Matcher::Hasher> groups_;
    std::vector<std::vector<Group*>> groupsForIndex_;
    std::map<std::string, std::unique_ptr<IEntityIndex>> entityIndices_;

    std::unordered_map<const void*, const TrackingOwner*> trackingOwners_;
    std::unordered_map<std::uint32_t, OwnerSet> owners_;
};

// The store of one entity class.
template <class TEntity>
class EntityStoreOf final : public EntityStore {
    static_assert(alignof(TEntity) <= kHeaderBytes, "entity classes are aligned to at most 64 bytes");

public:
    explicit EntityStoreOf(int totalComponents)
        : EntityStore(sizeof(TEntity), alignof(TEntity), totalComponents) {}

    ~EntityStoreOf() override {
        for (std::uint32_t slot = 0; slot < slotCount(); ++slot) {
            static_cast<TEntity*>(At(slot))->~TEntity();
        }
    }

private:
    Entity* Construct(void* where) override { return ::new (where) TEntity(); }
};

// A context over its entity class: the typed face of Context.
template <class TEntity>
class ContextOf : public Context {
public:
    ContextOf(int totalComponents, int startCreationIndex, ContextInfo info)
        : Context(totalComponents, startCreationIndex, std::move(info),
                  std::make_unique<EntityStoreOf<TEntity>>(totalComponents)) {}

    TEntity* CreateEntity() { return static_cast<TEntity*>(Context::CreateEntity()); }
    EntityListOf<TEntity> GetEntities() { return EntityListOf<TEntity>(Context::GetEntities()); }
    EntityListOf<TEntity> GetEntities(const Matcher& matcher) {
        return EntityListOf<TEntity>(Context::GetEntities(matcher));
    }
    GroupOf<TEntity> GetGroup(const Matcher& matcher) { return GroupOf<TEntity>(Context::GetGroup(matcher)); }
};

}  // namespace Ecs
