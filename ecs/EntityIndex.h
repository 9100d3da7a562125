#pragma once

#include <algorithm>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

#include "ecs/EcsException.h"
#include "ecs/Group.h"

namespace Ecs {

// An index of a context's entities by key, kept in the context under its name.
class IEntityIndex {
public:
    explicit IEntityIndex(std::string name) : name_(std::move(name)) {}
    virtual ~IEntityIndex() = default;
    IEntityIndex(const IEntityIndex&) = delete;
    IEntityIndex& operator=(const IEntityIndex&) = delete;

    const std::string& name() const { return name_; }
    virtual std::string ToString() const = 0;

private:
    std::string name_;
};

// A multi-valued index: from a key to the set of entities filed under it. It watches a group
// whose matcher requires the keyed component. An entity is filed under the key of the component
// that is being added when it enters the group (or of its current component, for the members the
// group already has), and taken out from under the key it was filed under when it leaves; a
// replacement does both, so the entity moves from its old key to its new one. The index retains
// every entity it files.
template <class TKey, class Hash = std::hash<TKey>>
class EntityIndex final : public IEntityIndex, public TrackingOwner {
public:
    using KeyGetter = std::function<TKey(const IComponent& component)>;

    // `componentIndex` is the index of the keyed component, whose key `getKey` reads.
    EntityIndex(std::string name, Group& group, int componentIndex, KeyGetter getKey)
        : IEntityIndex(std::move(name)),
          group_(&group),
          componentIndex_(componentIndex),
          getKey_(std::move(getKey)) {
        const auto& allOf = group.matcher().allOfIndices();
        if (!std::binary_search(allOf.begin(), allOf.end(), componentIndex)) {
            throw EntityIndexException(
                "Cannot index " + group.ToString() + " by component " + std::to_string(componentIndex) + "!",
                "The group's matcher must require the keyed component.");
        }
        added_ = group.OnEntityAdded.Add([this](Group&, Entity& entity, int index, IComponent* component) {
            OnAdded(entity, index, component);
        });
        removed_ =
            group.OnEntityRemoved.Add([this](Group&, Entity& entity, int, IComponent*) { Unfile(entity); });
        Track(group.context(), static_cast<const EntityIndex*>(this));
        for (std::size_t i = 0; i < static_cast<std::size_t>(group.count()); ++i) {
            Entity& e = *group.At(i);
            File(e, getKey_(*e.GetComponent(componentIndex_)));
        }
    }

    ~EntityIndex() override {
        // Both handlers are there: the index added them.
        (void)group_->OnEntityAdded.Remove(added_);
        (void)group_->OnEntityRemoved.Remove(removed_);
        for (auto& [key, bucket] : buckets_) {
            for (Entity* e : bucket->entities) {
                Drop(*e);
            }
        }
    }

    // Whether the entity is filed under some key.
    bool Holds(const Entity& entity) const override {
        return entity.slot() < filedIn_.size() && filedIn_[entity.slot()] != nullptr;
    }

    // The entities filed under the key, as they are now; empty for a key nobody has.
    EntityList GetEntities(const TKey& key) {
        auto it = buckets_.find(key);
        if (it == buckets_.end()) {
            return EntityList();
        }
        Bucket& b = *it->second;
        return b.snapshot.Get(b.entities);
    }

    std::string ToString() const override { return "EntityIndex(" + name() + ")"; }

private:
    struct Bucket {
        std::vector<Entity*> entities;
        EntitySnapshot snapshot;
    };

    void OnAdded(Entity& entity, int index, IComponent* component) {
        const IComponent& keyed =
            (index == componentIndex_ && component) ? *component : *entity.GetComponent(componentIndex_);
        File(entity, getKey_(keyed));
    }

    void File(Entity& entity, const TKey& key) {
        const std::uint32_t slot = entity.slot();
        if (slot >= filedIn_.size()) {
            const std::size_t n = std::max<std::size_t>(slot + 1, filedIn_.size() * 2);
            filedIn_.resize(n, nullptr);
            place_.resize(n, 0);
        }
        std::unique_ptr<Bucket>& owned = buckets_[key];
        if (!owned) {
            owned = std::make_unique<Bucket>();
        }
        Bucket* bucket = owned.get();
        if (filedIn_[slot] == bucket) {
            return;
        }
        const bool retained = filedIn_[slot] != nullptr;
        if (retained) {
            TakeOut(entity);
        }
        place_[slot] = static_cast<std::uint32_t>(bucket->entities.size());
        bucket->entities.push_back(&entity);
        bucket->snapshot.Invalidate();
        filedIn_[slot] = bucket;
        if (!retained) {
            TrackingOwner::Take(entity);
        }
    }

    void Unfile(Entity& entity) {
        const std::uint32_t slot = entity.slot();
        if (slot < filedIn_.size() && filedIn_[slot]) {
            TakeOut(entity);
            Drop(entity);
        }
    }

    // Takes the entity out of its bucket, keeping its retain.
    void TakeOut(Entity& entity) {
        const std::uint32_t slot = entity.slot();
        Bucket* bucket = filedIn_[slot];
        const std::uint32_t at = place_[slot];
        Entity* last = bucket->entities.back();
        bucket->entities[at] = last;
        place_[last->slot()] = at;
        bucket->entities.pop_back();
        bucket->snapshot.Invalidate();
        filedIn_[slot] = nullptr;
    }

    Group* group_;
    int componentIndex_;
    KeyGetter getKey_;
    HandlerId added_ = 0;
    HandlerId removed_ = 0;
    std::unordered_map<TKey, std::unique_ptr<Bucket>, Hash> buckets_;
    std::vector<Bucket*> filedIn_;      // slot -> bucket the entity is filed in
    std::vector<std::uint32_t> place_;  // slot -> place in that bucket
};

}  // namespace Ecs
