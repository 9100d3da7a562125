/*
 * Generates, by macro expansion, the out-of-class function bodies of one context from its
 * catalogue. The four class-name macros are read when TS_DEFINE_CONTEXT is expanded, not when this
 * header is included, so a source file may define them after the include, as AnimationContext.cpp
 * does. For each row, the KIND and UNIQ columns are pasted into macro names, and that picks which
 * bodies the row gets. At run time a context-level accessor asks for the group of the component's
 * cached matcher, takes that group's single entity and goes on through the entity's own accessor.
 * The bodies are not inline, so expanding one context's catalogue in two source files would define
 * each of them twice.
 */
#pragma once

// The definitions of what Catalogue.h declares for a context: its lookup tables, its cached
// matchers, the entity accessors it does not define itself (flag instances, listener components)
// and its context-level unique accessors. Included only by the
// source file of each context, which names its classes first and then expands its catalogue:
//
//     #define TS_LOOKUP_CLASS GameComponentsLookup
//     #define TS_MATCHER_CLASS GameMatcher
//     #define TS_ENTITY_CLASS GameEntity
//     #define TS_CONTEXT_CLASS GameContext
//     TS_DEFINE_CONTEXT(GAME_COMPONENTS)

#include <algorithm>
#include <string>
#include <type_traits>
#include <utility>
#include <vector>

#include "ecs/Context.h"
#include "ecs/IComponent.h"
#include "ecs/Listeners.h"
#include "ecs/Matcher.h"
#include "game/model/Catalogue/Catalogue.h"
#include "game/model/Catalogue/UniqueComponentErrors.h"

// --- lookup table -------------------------------------------------------------------------------

#define TS_LOOKUP_NAME(Name, name, Class, KIND, UNIQ, SHARE) #Name,
// The trailing comma separates the rows in the braced list that TS_DEFINE_LOOKUP builds, where a
// comma after the last element is allowed. Rows expand in catalogue order, the same order that
// numbers the Order enum, so position and index agree: in the animation catalogue Animating is the
// second row, has index 1 and sits at componentTypes()[1]. The leading :: looks the class up in
// the global namespace, past anything of that name in the lookup class.
#define TS_LOOKUP_TYPE(Name, name, Class, KIND, UNIQ, SHARE) &Ecs::ComponentType::Of<::Class>(),

// The two tables are function-local statics, built once on the first call, so a context
// constructor can use them without depending on initialization order between source files.
// CreateEmptyComponent turns a run-time index into a compile-time class through
// VisitComponentClass; the cast is valid because pool and class are chosen by the same index. For
// animation index 2, C is AnimationComponent, and assigning C{} sets duration back to 0 and
// empties branch. A class without data skips that step. A negative or too large index never
// reaches the pool and gives null. Every component class must be complete here.
#define TS_DEFINE_LOOKUP(CATALOGUE)                                                            \
    const std::vector<std::string>& TS_LOOKUP_CLASS::componentNames() {                        \
        static const std::vector<std::string> names{CATALOGUE(TS_LOOKUP_NAME)};                \
        return names;                                                                          \
    }                                                                                          \
    const std::vector<const Ecs::ComponentType*>& TS_LOOKUP_CLASS::componentTypes() {          \
        static const std::vector<const Ecs::ComponentType*> types{CATALOGUE(TS_LOOKUP_TYPE)};  \
        return types;                                                                          \
    }                                                                                          \
    Ecs::IComponent* TS_LOOKUP_CLASS::CreateEmptyComponent(Ecs::Context& context, int index) { \
        Ecs::IComponent* created = nullptr;                                                    \
        /* An index outside the table leaves nothing created. */                               \
        (void)VisitComponentClass(index, [&]<class C>(std::type_identity<C>) {                 \
            auto* c = static_cast<C*>(context.GetComponentPool(index).Get());                  \
            if constexpr (!std::is_empty_v<C>) {                                               \
                *c = C{};                                                                      \
            }                                                                                  \
            created = c;                                                                       \
        });                                                                                    \
        return created;                                                                        \
    }

// --- matchers -----------------------------------------------------------------------------------

#define TS_DEFINE_MATCHER(Name, name, Class, KIND, UNIQ, SHARE)   \
    const Ecs::Matcher& TS_MATCHER_CLASS::Name() {                \
        static const Ecs::Matcher matcher = Single(Lookup::Name); \
        return matcher;                                           \
    }

// --- entity accessors ---------------------------------------------------------------------------

// The value members and flag properties are defined in the entity class itself.
#define TS_DEFINE_ENTITY_VALUE(Name, name, Class)

// Defines the static accessor that hands out the instance of a flag class: the Animating row gives
// animatingComponent(), returning SharedFlagInstance<AnimatingComponent>(). Being static, it needs
// no entity. A flag has no fields, so its information lies wholly in whether an entity has the
// component.
#define TS_DEFINE_ENTITY_FLAG_AS(property, Name, name, Class) \
    ::Class& TS_ENTITY_CLASS::name##Component() {             \
        return Ecs::SharedFlagInstance<::Class>();            \
    }
// Chosen when the row's KIND is FLAG. The is prefix must agree with TS_ENTITY_FLAG in Catalogue.h,
// which declares the property under that name.
#define TS_DEFINE_ENTITY_FLAG(Name, name, Class) TS_DEFINE_ENTITY_FLAG_AS(is##Name, Name, name, Class)
// Chosen when the row's KIND is CAN_FLAG. The instance accessor is built from the lower-case name
// alone, so it has the same form as for FLAG; the prefix differs only for the property.
#define TS_DEFINE_ENTITY_CAN_FLAG(Name, name, Class) TS_DEFINE_ENTITY_FLAG_AS(can##Name, Name, name, Class)

// The assertion needs the full definition of the interface, which Catalogue.h merely declares, so
// the context's Listeners header must come before the expansion. Adding or removing one listener
// edits the list the component already holds, then passes that same list to a replacement
// component. Adding to an entity without the component also goes through Replace, so
// ReplaceComponent must accept that case. Listeners are compared by pointer and not deleted:
// removing a from a, b, a leaves b, a. Removing the last one drops the component if
// removeComponentWhenEmpty is true, otherwise an empty list stays. An absent listener still causes
// a replacement or removal.
#define TS_DEFINE_ENTITY_LISTENER(Name, name, Class)                                               \
    static_assert(std::is_polymorphic_v<I##Name>, "no listener interface I" #Name " is declared"); \
    ::Class& TS_ENTITY_CLASS::name() const {                                                       \
        return Get<::Class>(Lookup::Name);                                                         \
    }                                                                                              \
    bool TS_ENTITY_CLASS::has##Name() const {                                                      \
        return HasComponent(Lookup::Name);                                                         \
    }                                                                                              \
    void TS_ENTITY_CLASS::Add##Name(Ecs::ListenerList<I##Name> newValue) {                         \
        auto* c = CreateComponent<::Class>(Lookup::Name);                                          \
        c->value = std::move(newValue);                                                            \
        AddComponent(Lookup::Name, c);                                                             \
    }                                                                                              \
    void TS_ENTITY_CLASS::Replace##Name(Ecs::ListenerList<I##Name> newValue) {                     \
        auto* c = CreateComponent<::Class>(Lookup::Name);                                          \
        c->value = std::move(newValue);                                                            \
        ReplaceComponent(Lookup::Name, c);                                                         \
    }                                                                                              \
    void TS_ENTITY_CLASS::Remove##Name() {                                                         \
        RemoveComponent(Lookup::Name);                                                             \
    }                                                                                              \
    void TS_ENTITY_CLASS::Add##Name(I##Name* value) {                                              \
        Ecs::ListenerList<I##Name> listeners;                                                      \
        if (has##Name()) {                                                                         \
            listeners = name().value;                                                              \
        }                                                                                          \
        if (!listeners) {                                                                          \
            listeners = Ecs::MakeListenerList<I##Name>();                                          \
        }                                                                                          \
        listeners->push_back(value);                                                               \
        Replace##Name(std::move(listeners));                                                       \
    }                                                                                              \
    void TS_ENTITY_CLASS::Remove##Name(I##Name* value, bool removeComponentWhenEmpty) {            \
        Ecs::ListenerList<I##Name> listeners = name().value;                                       \
        if (listeners) {                                                                           \
            auto it = std::find(listeners->begin(), listeners->end(), value);                      \
            if (it != listeners->end()) {                                                          \
                listeners->erase(it);                                                              \
            }                                                                                      \
        }                                                                                          \
        if (removeComponentWhenEmpty && (!listeners || listeners->empty())) {                      \
            Remove##Name();                                                                        \
        } else {                                                                                   \
            Replace##Name(std::move(listeners));                                                   \
        }                                                                                          \
    }

// Pasting KIND selects the macro for the row, so a new kind needs a TS_DEFINE_ENTITY_ macro of
// that name, even an empty one as VALUE has. In the animation catalogue the five FLAG rows give
// one function each and the seven VALUE rows give nothing here.
#define TS_DEFINE_ENTITY_MEMBERS(Name, name, Class, KIND, UNIQ, SHARE) \
    TS_DEFINE_ENTITY_##KIND(Name, name, Class)

// --- context-level accessors of uniques ---------------------------------------------------------

#define TS_DEFINE_CONTEXT_UNIQUE_VALUE(Name, name, Class)                         \
    TS_ENTITY_CLASS* TS_CONTEXT_CLASS::name##Entity() {                           \
        return GetGroup(Matchers::Name()).GetSingleEntity();                      \
    }                                                                             \
    ::Class& TS_CONTEXT_CLASS::name() {                                           \
        TS_ENTITY_CLASS* holder = name##Entity();                                 \
        if (!holder) {                                                            \
            UniqueComponentErrors::ThrowNoHolder(*this, #Name, #Class, #name);    \
        }                                                                         \
        return holder->name();                                                    \
    }                                                                             \
    bool TS_CONTEXT_CLASS::has##Name() {                                          \
        return name##Entity() != nullptr;                                         \
    }                                                                             \
    TS_ENTITY_CLASS* TS_CONTEXT_CLASS::Set##Name(TS_PARAMS(Class)) {              \
        if (has##Name()) {                                                        \
            UniqueComponentErrors::ThrowCouldNotSet(*this, #Name, #Class, #name); \
        }                                                                         \
        TS_ENTITY_CLASS* entity = CreateEntity();                                 \
        entity->Add##Name(TS_ARGS(Class));                                        \
        return entity;                                                            \
    }                                                                             \
    void TS_CONTEXT_CLASS::Replace##Name(TS_PARAMS(Class)) {                      \
        TS_ENTITY_CLASS* holder = name##Entity();                                 \
        if (!holder) {                                                            \
            Set##Name(TS_ARGS(Class));                                            \
        } else {                                                                  \
            holder->Replace##Name(TS_ARGS(Class));                                \
        }                                                                         \
    }                                                                             \
    void TS_CONTEXT_CLASS::Remove##Name() {                                       \
        if (TS_ENTITY_CLASS* holder = name##Entity()) {                           \
            holder->Destroy();                                                    \
        }                                                                         \
    }

// The setter compares the wanted state with whether a holder exists and returns when they agree,
// so setting true twice makes one entity and setting false without a holder does nothing. Past
// that check, true means there is no holder and false means holder is not null, which is why
// Destroy needs no test of its own. Destroying takes the holder's other components with it, so
// keep unrelated data off that entity. Flagging an entity directly through its own property does
// not pass through this check.
#define TS_DEFINE_CONTEXT_UNIQUE_FLAG_AS(property, Name, name) \
    TS_ENTITY_CLASS* TS_CONTEXT_CLASS::name##Entity() {        \
        return GetGroup(Matchers::Name()).GetSingleEntity();   \
    }                                                          \
    bool TS_CONTEXT_CLASS::property() {                        \
        return name##Entity() != nullptr;                      \
    }                                                          \
    void TS_CONTEXT_CLASS::property(bool value) {              \
        TS_ENTITY_CLASS* holder = name##Entity();              \
        if (value == (holder != nullptr)) {                    \
            return;                                            \
        }                                                      \
        if (value) {                                           \
            CreateEntity()->property(true);                    \
        } else {                                               \
            holder->Destroy();                                 \
        }                                                      \
    }
// The pasted property name is used twice, for the context's accessor and for the call on the new
// entity, so context and entity must use the same prefix.
#define TS_DEFINE_CONTEXT_UNIQUE_FLAG(Name, name, Class) \
    TS_DEFINE_CONTEXT_UNIQUE_FLAG_AS(is##Name, Name, name)
// As for FLAG, but the context property and the entity property it sets both begin with can.
#define TS_DEFINE_CONTEXT_UNIQUE_CAN_FLAG(Name, name, Class) \
    TS_DEFINE_CONTEXT_UNIQUE_FLAG_AS(can##Name, Name, name)

// Any number of entities may hold such a component, so there is no single holder to look up and
// the row expands to nothing. It takes the same arguments as the UNIQUE form because one call
// serves both.
#define TS_DEFINE_CONTEXT_MANY(Name, name, Class, KIND)
// Needs a form for the row's KIND; VALUE, FLAG and CAN_FLAG have one, so a LISTENER row cannot be
// marked UNIQUE. In the VALUE form, Set checks for a holder before it creates an entity, so a
// refused call leaves no empty entity behind. Replace moves its arguments in both branches, but
// just one branch runs, so each argument is moved once.
#define TS_DEFINE_CONTEXT_UNIQUE(Name, name, Class, KIND) TS_DEFINE_CONTEXT_UNIQUE_##KIND(Name, name, Class)
// Selection takes two steps, first by UNIQ and then by KIND. The AnimationQueue row, UNIQUE and
// VALUE, ends in TS_DEFINE_CONTEXT_UNIQUE_VALUE and yields animationQueue(), SetAnimationQueue and
// the rest; the other eleven animation rows are MANY and stop at the first step.
#define TS_DEFINE_CONTEXT_MEMBERS(Name, name, Class, KIND, UNIQ, SHARE) \
    TS_DEFINE_CONTEXT_##UNIQ(Name, name, Class, KIND)

// --- everything of one context ------------------------------------------------------------------

#define TS_DEFINE_CONTEXT(CATALOGUE)    \
    TS_DEFINE_LOOKUP(CATALOGUE)         \
    CATALOGUE(TS_DEFINE_MATCHER)        \
    CATALOGUE(TS_DEFINE_ENTITY_MEMBERS) \
    CATALOGUE(TS_DEFINE_CONTEXT_MEMBERS)
