/*
 * Gathers the entities that group events report into an ordered list without repeats. Construction
 * checks the groups, registers the collector with their context and subscribes one handler to the
 * chosen events. That handler retains the entity and stamps its slot with the current epoch; the
 * stamp both filters repeats and answers Holds. Clearing starts a new epoch, which voids the old
 * stamps at once, and then releases the entities.
 */
#include "ecs/Collector.h"

#include <algorithm>

#include "ecs/EcsException.h"

namespace Ecs {

Collector::Collector(std::vector<Group*> groups, std::vector<GroupEvent> groupEvents)
    : groups_(std::move(groups)), groupEvents_(std::move(groupEvents)) {
    if (groups_.size() != groupEvents_.size()) {
        throw CollectorException("Unbalanced count with groups (" + std::to_string(groups_.size()) +
                                     ") and group events (" + std::to_string(groupEvents_.size()) + ").",
                                 "Group and group events count must be equal.");
    }
    for (Group* g : groups_) {
        if (!g) {
            throw CollectorException("Cannot collect from a missing group.", "");
        }
        if (&g->context() != &groups_[0]->context()) {
            throw CollectorException("Cannot collect from " + g->ToString() +
                                         "!\nIts context differs from that of " + groups_[0]->ToString() +
                                         ".",
                                     "A collector watches the groups of one context.");
        }
    }
    if (!groups_.empty()) {
        Track(groups_[0]->context(), static_cast<const Collector*>(this));
    }
    // Comes last because the handlers capture this: a check that throws above leaves no handler
    // behind in a group.
    Activate();
}

Collector::Collector(Group& group, GroupEvent groupEvent)
    : Collector(std::vector<Group*>{&group}, std::vector<GroupEvent>{groupEvent}) {}

Collector::~Collector() {
    Deactivate();
}

void Collector::Activate() {
    if (!subscriptions_.empty()) {
        return;
    }
    // Both events share this handler, so an entity added and then removed between two clears is
    // recorded once.
    auto handler = [this](Group&, Entity& entity, int, IComponent*) { Collect(entity); };
    for (std::size_t i = 0; i < groups_.size(); ++i) {
        Group& g = *groups_[i];
        if (groupEvents_[i] == GroupEvent::Added || groupEvents_[i] == GroupEvent::AddedOrRemoved) {
            subscriptions_.push_back({&g.OnEntityAdded, g.OnEntityAdded.Add(handler)});
        }
        if (groupEvents_[i] == GroupEvent::Removed || groupEvents_[i] == GroupEvent::AddedOrRemoved) {
            subscriptions_.push_back({&g.OnEntityRemoved, g.OnEntityRemoved.Add(handler)});
        }
    }
}

// Unsubscribes before clearing, so that no group event can record an entity afterwards.
void Collector::Deactivate() {
    for (const Subscription& s : subscriptions_) {
        (void)s.list->Remove(s.id);  // the handler is there: the collector added it
    }
    subscriptions_.clear();
    ClearCollectedEntities();
}

void Collector::Collect(Entity& entity) {
    const std::uint32_t slot = entity.slot();
    if (slot >= stamps_.size()) {
        // New stamps are 0, which the epoch never stays at, so a fresh slot counts as unrecorded.
        // With 8 stamps, slot 8 grows the table to 16 and slot 40 grows it to 41.
        stamps_.resize(std::max<std::size_t>(slot + 1, stamps_.size() * 2), 0);
    } else if (stamps_[slot] == epoch_) {
        return;
    }
    Take(entity);
    stamps_[slot] = epoch_;
    collected_.push_back(&entity);
}

void Collector::ClearCollectedEntities() {
    if (collected_.empty()) {
        return;
    }
    // Forget the records first: releasing may recycle an entity, and a recycled entity may be
    // recorded again at once.
    std::vector<Entity*> held;
    held.swap(collected_);
    // The new epoch makes the stamps stale without touching them. After 0xffffffff it wraps to 0,
    // the value of unused slots, so the stamps are wiped and counting restarts at 1.
    if (++epoch_ == 0) {
        std::fill(stamps_.begin(), stamps_.end(), 0);
        epoch_ = 1;
    }
    for (Entity* e : held) {
        Drop(*e);
    }
    held.clear();
    if (collected_.empty()) {
        collected_.swap(held);  // keep the storage
    }
}

std::string Collector::ToString() const {
    std::string s = "Collector(";
    for (std::size_t i = 0; i < groups_.size(); ++i) {
        if (i > 0) {
            s += ", ";
        }
        s += groups_[i]->ToString();
    }
    return s + ")";
}

}  // namespace Ecs
