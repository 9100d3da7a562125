#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "ecs/Group.h"
#include "ecs/HandlerList.h"
#include "ecs/Matcher.h"

namespace Ecs {

// Records the entities that one or more group events of one context report, each once between
// two clears, in the order of their first recording. It retains what it holds, so a recorded
// entity that is destroyed meanwhile is not recycled before the collector lets it go.
// A collector must not outlive its context.
class Collector : public TrackingOwner {
public:
    Collector(std::vector<Group*> groups, std::vector<GroupEvent> groupEvents);
    Collector(Group& group, GroupEvent groupEvent);
    ~Collector();
    Collector(const Collector&) = delete;
    Collector& operator=(const Collector&) = delete;

    // The context of the watched groups; null when the collector watches none.
    Context* context() const { return groups_.empty() ? nullptr : &groups_[0]->context(); }

    // Starts recording (a collector records from its construction on); does nothing when active.
    void Activate();
    // Stops recording and clears what is recorded.
    void Deactivate();

    int count() const { return static_cast<int>(collected_.size()); }
    // The recorded entities by position, in recording order; walks should re-read count().
    Entity* At(std::size_t i) const { return collected_[i]; }
    std::vector<Entity*> GetCollectedEntities() const { return collected_; }
    // Releases and forgets every recorded entity.
    void ClearCollectedEntities();
    // Whether the entity is recorded.
    bool Holds(const Entity& entity) const override {
        return entity.slot() < stamps_.size() && stamps_[entity.slot()] == epoch_;
    }

    // "Collector(Group(AllOf(Position)), Group(AllOf(View)))".
    std::string ToString() const;

private:
    void Collect(Entity& entity);

    struct Subscription {
        HandlerList<Group&, Entity&, int, IComponent*>* list;
        HandlerId id;
    };

    std::vector<Group*> groups_;
    std::vector<GroupEvent> groupEvents_;
    std::vector<Subscription> subscriptions_;
    std::vector<Entity*> collected_;
    std::vector<std::uint32_t> stamps_;  // slot -> epoch of its last recording
    std::uint32_t epoch_ = 1;
};

}  // namespace Ecs
