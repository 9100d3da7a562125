#pragma once

#include <cstddef>
#include <string>

#include "ecs/Entity.h"
#include "ecs/EntityList.h"
#include "ecs/HandlerList.h"
#include "ecs/Matcher.h"

namespace Ecs {

class Context;
class Group;

// Called with the group, the entity, the component index that changed and the component added
// (or, for a removal, the component that left).
using GroupChangedHandler = HandlerList<Group&, Entity&, int, IComponent*>::Handler;

// The entities of a context that match one matcher, kept up to date by the context as components
// change. A group retains each of its entities. The context makes one group per matcher and keeps
// it for its own lifetime.
class Group : public TrackingOwner {
public:
    Group(Context& context, Matcher matcher);
    Group(const Group&) = delete;
    Group& operator=(const Group&) = delete;

    Context& context() const { return *context_; }
    const Matcher& matcher() const { return matcher_; }
    int count() const { return static_cast<int>(entities_.size()); }
    bool ContainsEntity(const Entity& entity) const { return entities_.Contains(entity); }
    bool Holds(const Entity& entity) const override { return entities_.Contains(entity); }

    // The members as they are now; see EntityList.
    EntityList GetEntities() { return snapshot_.Get(entities_.items()); }
    // The members in place, by position: for walks that re-read count() at every step.
    Entity* At(std::size_t i) const { return entities_[i]; }
    // The one member, or null for an empty group. Fails with GroupSingleEntityException when the
    // group holds more than one entity.
    Entity* GetSingleEntity() const;

    // Raised when an entity enters the group and, for a replaced component, after OnEntityRemoved.
    HandlerList<Group&, Entity&, int, IComponent*> OnEntityAdded;
    // Raised when an entity leaves the group and, for a replaced component, before OnEntityAdded.
    HandlerList<Group&, Entity&, int, IComponent*> OnEntityRemoved;

    // "Group(AllOf(Position))".
    std::string ToString() const;

private:
    friend class Context;
    enum class Change { None, Added, Removed };

    void HandleEntitySilently(Entity& entity);
    [[nodiscard]] Change HandleEntity(Entity& entity);
    void Notify(Change change, Entity& entity, int index, IComponent* component);
    void UpdateEntity(Entity& entity, int index, IComponent* previous, IComponent* current);
    // False when the entity was already in, or already out.
    [[nodiscard]] bool AddSilently(Entity& entity);
    [[nodiscard]] bool RemoveSilently(Entity& entity);

    Context* context_;
    Matcher matcher_;
    EntitySet entities_;
    EntitySnapshot snapshot_;
};

// A group seen through the entity class of its context.
template <class TEntity>
class GroupOf {
public:
    explicit GroupOf(Group& group) : group_(&group) {}

    Group& group() const { return *group_; }
    operator Group&() const { return *group_; }
    const Matcher& matcher() const { return group_->matcher(); }
    int count() const { return group_->count(); }
    bool ContainsEntity(const TEntity& entity) const { return group_->ContainsEntity(entity); }
    EntityListOf<TEntity> GetEntities() const { return EntityListOf<TEntity>(group_->GetEntities()); }
    TEntity* At(std::size_t i) const { return static_cast<TEntity*>(group_->At(i)); }
    TEntity* GetSingleEntity() const { return static_cast<TEntity*>(group_->GetSingleEntity()); }
    std::string ToString() const { return group_->ToString(); }

private:
    Group* group_;
};

}  // namespace Ecs
