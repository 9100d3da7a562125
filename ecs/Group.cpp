/*
 * Keeps a set of entities in step with a matcher and raises events for entries, exits and replaced
 * components. Changing the set is split from notifying: HandleEntity retests the entity and
 * returns what happened, and Notify turns that result into an event, or into nothing for None. Set
 * changes go through AddSilently and RemoveSilently, which keep snapshot and retains in step.
 */
#include "ecs/Group.h"

#include "ecs/EcsException.h"

namespace Ecs {

Group::Group(Context& context, Matcher matcher) : context_(&context), matcher_(std::move(matcher)) {
    Track(context, static_cast<const Group*>(this));
}

Entity* Group::GetSingleEntity() const {
    const std::size_t n = entities_.size();
    if (n == 1) {
        return entities_[0];
    }
    if (n == 0) {
        return nullptr;
    }
    std::string list;
    for (std::size_t i = 0; i < n; ++i) {
        list += "\n";
        list += entities_[i]->ToString();
    }
    throw GroupSingleEntityException(ToString(), list, static_cast<int>(n));
}

std::string Group::ToString() const {
    return "Group(" + matcher_.ToString() + ")";
}

bool Group::AddSilently(Entity& entity) {
    if (!entities_.Add(entity)) {
        return false;
    }
    // Only a real change gets here, so a repeated add neither retains twice nor discards a
    // snapshot that still fits.
    snapshot_.Invalidate();
    Take(entity);
    return true;
}

bool Group::RemoveSilently(Entity& entity) {
    if (!entities_.Remove(entity)) {
        return false;
    }
    snapshot_.Invalidate();
    Drop(entity);
    return true;
}

void Group::HandleEntitySilently(Entity& entity) {
    // Whether it changed tells nothing here: nobody is notified.
    if (matcher_.Matches(entity)) {
        (void)AddSilently(entity);
    } else {
        (void)RemoveSilently(entity);
    }
}

Group::Change Group::HandleEntity(Entity& entity) {
    if (matcher_.Matches(entity)) {
        return AddSilently(entity) ? Change::Added : Change::None;
    }
    return RemoveSilently(entity) ? Change::Removed : Change::None;
}

void Group::Notify(Change change, Entity& entity, int index, IComponent* component) {
    if (change == Change::Added) {
        OnEntityAdded.Invoke(*this, entity, index, component);
    } else if (change == Change::Removed) {
        OnEntityRemoved.Invoke(*this, entity, index, component);
    }
}

// Membership is not retested and the snapshot stays valid. Removal with the old component comes
// first, so an EntityIndex can unfile the entity before filing it under the new key.
void Group::UpdateEntity(Entity& entity, int index, IComponent* previous, IComponent* current) {
    if (entities_.Contains(entity)) {
        OnEntityRemoved.Invoke(*this, entity, index, previous);
        OnEntityAdded.Invoke(*this, entity, index, current);
    }
}

}  // namespace Ecs
