#pragma once

#include <cstddef>
#include <vector>

#include "ecs/Context.h"
#include "ecs/Group.h"
#include "ecs/Listeners.h"
#include "ecs/Matcher.h"
#include "ecs/ReactiveSystem.h"

// The two shapes of the event systems: a reactive system that watches one component of its
// context and, at its run, calls the listeners of each recorded entity that passes its filter,
// with the entity's state at the run. Delivery is deferred: an entity changed several times
// between two runs is served once.
//
// Listener lists and groups are walked in place, never copied. While a listener is called it must
// not add to or take from the list being walked, give or take the listener component of an Any
// event, or remove the watched component from an entity still waiting in the same run.

// A Self event: the listeners are those the changed entity holds in its own listener component.
// Added events serve entities that have the watched component (or flag) at the run; Removed
// events serve entities that no longer have it. Both need the listener component.
template <class TEntity, class TListenerComponent>
class SelfEventSystem : public Ecs::ReactiveSystem<TEntity> {
protected:
    SelfEventSystem(Ecs::Context& context, const Ecs::Matcher& watched, Ecs::GroupEvent trigger,
                    int watchedIndex, int listenerIndex)
        : Ecs::ReactiveSystem<TEntity>(context.CreateCollector(watched, trigger)),
          watchedIndex_(watchedIndex),
          listenerIndex_(listenerIndex),
          served_(trigger == Ecs::GroupEvent::Added) {}

    bool Filter(TEntity& entity) final {
        return entity.HasComponent(watchedIndex_) == served_ && entity.HasComponent(listenerIndex_);
    }

    // Calls `call(listener)` for each listener of the entity, first added first.
    template <class Call>
    void CallListeners(TEntity& entity, Call&& call) {
        Ecs::ForEachListener(entity.template Get<TListenerComponent>(listenerIndex_).value, call);
    }

private:
    int watchedIndex_;
    int listenerIndex_;
    bool served_;
};

// An Any event: the listeners are those of every entity of the context that holds the event's
// listener component, found through the group of that component. Serves the entities that have
// the watched component at the run.
template <class TEntity, class TListenerComponent>
class AnyEventSystem : public Ecs::ReactiveSystem<TEntity> {
protected:
    AnyEventSystem(Ecs::Context& context, const Ecs::Matcher& watched, int watchedIndex, int listenerIndex,
                   const Ecs::Matcher& listenerHolders)
        : Ecs::ReactiveSystem<TEntity>(context.CreateCollector(watched, Ecs::GroupEvent::Added)),
          watchedIndex_(watchedIndex),
          listenerIndex_(listenerIndex),
          listeners_(&context.GetGroup(listenerHolders)) {}

    bool Filter(TEntity& entity) final { return entity.HasComponent(watchedIndex_); }

    // Calls `call(listener)` for each listener of each listener entity. The changed entity plays
    // no part in finding them.
    template <class Call>
    void CallListeners(TEntity&, Call&& call) {
        for (std::size_t i = 0; i < static_cast<std::size_t>(listeners_->count()); ++i) {
            auto* holder = static_cast<TEntity*>(listeners_->At(i));
            Ecs::ForEachListener(holder->template Get<TListenerComponent>(listenerIndex_).value, call);
        }
    }

private:
    int watchedIndex_;
    int listenerIndex_;
    Ecs::Group* listeners_;
};
