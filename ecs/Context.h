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

namespace Ecs {

// Makes the entity objects of a context, each with its array of component places right behind
// it; both stay at their address until the store goes.
class EntityStore {
public:
    struct Slot {
        Entity* entity;
        IComponent** components;
    };
    virtual ~EntityStore() = default;
    virtual Slot Allocate() = 0;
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
    int count() const { return static_cast<int>(entities_.size()); }
    int reusableEntitiesCount() const { return static_cast<int>(reusable_.size()); }
    // Destroyed entities that some owner still retains.
    int retainedEntitiesCount() const { return retainedCount_; }

    Entity* CreateEntity();
    bool HasEntity(const Entity& entity) const {
        return &entity.context() == this && entities_.Contains(entity);
    }
    EntityList GetEntities() { return snapshot_.Get(entities_.items()); }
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
    // Fails with ContextInfoException when the info does not name and type every component.
    Context(int totalComponents, int startCreationIndex, ContextInfo info,
            std::unique_ptr<EntityStore> store);

private:
    friend class Entity;

    void ComponentAddedOrRemoved(Entity& entity, int index, IComponent* component);
    void ComponentReplaced(Entity& entity, int index, IComponent* previous, IComponent* current);
    void DestroyEntity(Entity& entity);
    void EntityReleased(Entity& entity);

    ContextInfo info_;
    int totalComponents_;
    int startCreationIndex_;
    int creationIndex_;
    std::unique_ptr<EntityStore> store_;
    std::unique_ptr<ComponentPool[]> pools_;
    EntityShared shared_;
    std::uint32_t slotCount_ = 0;

    EntitySet entities_;
    EntitySnapshot snapshot_;
    std::vector<Entity*> reusable_;
    int retainedCount_ = 0;

    std::unordered_map<Matcher, std::unique_ptr<Group>, Matcher::Hasher> groups_;
    std::vector<std::vector<Group*>> groupsForIndex_;
    std::map<std::string, std::unique_ptr<IEntityIndex>> entityIndices_;
};

// Chunked storage of one entity class: entities lie side by side, each followed by its component
// places, so that walking a group reads memory in order.
template <class TEntity>
class EntityStoreOf final : public EntityStore {
public:
    explicit EntityStoreOf(int totalComponents)
        : arrayOffset_(RoundUp(sizeof(TEntity), alignof(IComponent*))),
          stride_(RoundUp(arrayOffset_ + static_cast<std::size_t>(totalComponents) * sizeof(IComponent*),
                          alignof(TEntity))),
          total_(static_cast<std::size_t>(totalComponents)) {}

    ~EntityStoreOf() override {
        for (Chunk& chunk : chunks_) {
            for (std::size_t i = 0; i < chunk.used; ++i) {
                std::launder(reinterpret_cast<TEntity*>(chunk.memory + i * stride_))->~TEntity();
            }
            ::operator delete(chunk.memory, std::align_val_t(kAlign));
        }
    }

    Slot Allocate() override {
        if (chunks_.empty() || chunks_.back().used == chunks_.back().capacity) {
            const std::size_t capacity =
                chunks_.empty() ? 64 : std::min<std::size_t>(chunks_.back().capacity * 2, 4096);
            auto* memory =
                static_cast<unsigned char*>(::operator new(capacity* stride_, std::align_val_t(kAlign)));
            chunks_.push_back(Chunk{memory, capacity, 0});
        }
        Chunk& chunk = chunks_.back();
        unsigned char* at = chunk.memory + chunk.used * stride_;
        TEntity* entity = ::new (at) TEntity();
        auto** components = reinterpret_cast<IComponent**>(at + arrayOffset_);
        std::uninitialized_fill_n(components, total_, nullptr);
        ++chunk.used;
        return Slot{entity, components};
    }

private:
    static constexpr std::size_t kAlign = alignof(TEntity) > alignof(IComponent*) ? alignof(TEntity)
                                                                                  : alignof(IComponent*);
    static constexpr std::size_t RoundUp(std::size_t n, std::size_t a) { return (n + a - 1) / a * a; }

    struct Chunk {
        unsigned char* memory;
        std::size_t capacity;
        std::size_t used;
    };
    std::size_t arrayOffset_;
    std::size_t stride_;
    std::size_t total_;
    std::vector<Chunk> chunks_;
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
