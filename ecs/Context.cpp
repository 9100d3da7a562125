#include "ecs/Context.h"

#include "ecs/EcsException.h"

namespace Ecs {

Context::Context(int totalComponents, int startCreationIndex, ContextInfo info,
                 std::unique_ptr<EntityStore> store)
    : info_(std::move(info)),
      totalComponents_(totalComponents),
      startCreationIndex_(startCreationIndex),
      creationIndex_(startCreationIndex),
      store_(std::move(store)) {
    const std::size_t total = totalComponents < 0 ? 0 : static_cast<std::size_t>(totalComponents);
    if (totalComponents < 0 || info_.componentNames.size() != total || info_.componentTypes.size() != total) {
        throw ContextInfoException(
            "Invalid context info for '" + info_.name + "'!\nExpected " + std::to_string(totalComponents) +
                " component names and types but got " + std::to_string(info_.componentNames.size()) +
                " names and " + std::to_string(info_.componentTypes.size()) + " types.",
            "The context info must name and type every component of the context.");
    }
    pools_ = std::make_unique<ComponentPool[]>(total);
    for (std::size_t i = 0; i < total; ++i) {
        if (!info_.componentTypes[i]) {
            throw ContextInfoException("Invalid context info for '" + info_.name + "'!\nComponent " +
                                           std::to_string(i) + " ('" + info_.componentNames[i] +
                                           "') has no type.",
                                       "The context info must name and type every component of the context.");
        }
        pools_[i].Init(*info_.componentTypes[i]);
    }
    groupsForIndex_.resize(total);
    shared_ = EntityShared{this, pools_.get(), totalComponents_};
}

Context::~Context() {
    // Indices release their entities and leave their groups, so they go first; then the groups,
    // the entities, and last the component objects.
    entityIndices_.clear();
    groups_.clear();
    groupsForIndex_.clear();
    store_.reset();
    pools_.reset();
}

Entity* Context::CreateEntity() {
    Entity* e;
    if (!reusable_.empty()) {
        e = reusable_.back();
        reusable_.pop_back();
    } else {
        const EntityStore::Slot slot = store_->Allocate();
        e = slot.entity;
        e->Initialize(&shared_, slot.components, slotCount_++);
    }
    e->creationIndex_ = creationIndex_++;
    e->enabled_ = true;
    entities_.Add(*e);
    snapshot_.Invalidate();
    e->owners_.Add(this);
    return e;
}

void Context::DestroyAllEntities() {
    const EntityList all = GetEntities();
    for (Entity* e : all) {
        if (e->isEnabled()) {
            e->Destroy();
        }
    }
}

void Context::Reset() {
    DestroyAllEntities();
    ResetCreationIndex();
}

void Context::DestroyEntity(Entity& entity) {
    entities_.Remove(entity);
    snapshot_.Invalidate();
    entity.enabled_ = false;
    entity.RemoveAllComponents();
    if (entity.owners_.size() == 1 && entity.owners_.Contains(this)) {
        entity.owners_.Remove(this);
        reusable_.push_back(&entity);
    } else {
        ++retainedCount_;
        entity.Release(this);
    }
}

void Context::EntityReleased(Entity& entity) {
    if (entity.enabled_) {
        throw EntityIsNotDestroyedException("Cannot release " + entity.ToString() + "!");
    }
    --retainedCount_;
    reusable_.push_back(&entity);
}

void Context::ComponentAddedOrRemoved(Entity& entity, int index, IComponent* component) {
    const std::vector<Group*>& groups = groupsForIndex_[static_cast<std::size_t>(index)];
    const std::size_t n = groups.size();
    if (n == 0) {
        return;
    }
    // Every group is brought up to date before any handler runs, so handlers see all groups
    // agree with the entity.
    struct Pending {
        Group* group;
        Group::Change change;
    };
    constexpr std::size_t kInline = 16;
    Pending inlinePending[kInline];
    std::vector<Pending> morePending;
    std::size_t pending = 0;
    for (std::size_t i = 0; i < n; ++i) {
        Group* g = groups[i];
        const Group::Change change = g->HandleEntity(entity);
        if (change != Group::Change::None) {
            if (pending < kInline) {
                inlinePending[pending] = {g, change};
            } else {
                morePending.push_back({g, change});
            }
            ++pending;
        }
    }
    for (std::size_t i = 0; i < pending; ++i) {
        const Pending& p = i < kInline ? inlinePending[i] : morePending[i - kInline];
        p.group->Notify(p.change, entity, index, component);
    }
}

void Context::ComponentReplaced(Entity& entity, int index, IComponent* previous, IComponent* current) {
    // A handler may make a group for this index meanwhile: walk by position, re-reading the size.
    const std::vector<Group*>& groups = groupsForIndex_[static_cast<std::size_t>(index)];
    for (std::size_t i = 0; i < groups.size(); ++i) {
        groups[i]->UpdateEntity(entity, index, previous, current);
    }
}

Group& Context::GetGroup(const Matcher& matcher) {
    auto it = groups_.find(matcher);
    if (it != groups_.end()) {
        return *it->second;
    }
    for (int i : matcher.indices()) {
        if (i < 0 || i >= totalComponents_) {
            throw MatcherException("Cannot make a group of " + matcher.ToString() + " in context '" +
                                       info_.name + "'!\nComponent index " + std::to_string(i) +
                                       " is outside the context's " + std::to_string(totalComponents_) +
                                       " components.",
                                   "Use the matchers of the context's own components.");
        }
    }
    auto owned = std::make_unique<Group>(*this, matcher);
    Group& group = *owned;
    for (std::size_t i = 0; i < entities_.size(); ++i) {
        group.HandleEntitySilently(*entities_[i]);
    }
    groups_.emplace(matcher, std::move(owned));
    for (int i : matcher.indices()) {
        groupsForIndex_[static_cast<std::size_t>(i)].push_back(&group);
    }
    return group;
}

std::unique_ptr<Collector> Context::CreateCollector(const Matcher& matcher, GroupEvent groupEvent) {
    return std::make_unique<Collector>(GetGroup(matcher), groupEvent);
}

std::unique_ptr<Collector> Context::CreateCollector(std::initializer_list<TriggerOnEvent> triggers) {
    std::vector<Group*> groups;
    std::vector<GroupEvent> events;
    for (const TriggerOnEvent& t : triggers) {
        groups.push_back(&GetGroup(t.matcher));
        events.push_back(t.groupEvent);
    }
    return std::make_unique<Collector>(std::move(groups), std::move(events));
}

void Context::AddEntityIndex(std::unique_ptr<IEntityIndex> entityIndex) {
    const std::string name = entityIndex->name();
    if (entityIndices_.count(name)) {
        throw EntityIndexException("Cannot add entity index '" + name + "' to context '" + info_.name + "'!",
                                   "An entity index with this name has already been added.");
    }
    entityIndices_.emplace(name, std::move(entityIndex));
}

IEntityIndex& Context::GetEntityIndex(const std::string& name) const {
    auto it = entityIndices_.find(name);
    if (it == entityIndices_.end()) {
        throw EntityIndexException(
            "Cannot get entity index '" + name + "' from context '" + info_.name + "'!",
            "No entity index with this name has been added.");
    }
    return *it->second;
}

ComponentPool& Context::GetComponentPool(int index) {
    if (index < 0 || index >= totalComponents_) {
        throw std::out_of_range("Component index " + std::to_string(index) + " is outside the " +
                                std::to_string(totalComponents_) + " components of context '" + info_.name +
                                "'!");
    }
    return pools_[static_cast<std::size_t>(index)];
}

}  // namespace Ecs
