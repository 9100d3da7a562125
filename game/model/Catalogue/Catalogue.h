#pragma once

// The machinery that turns a context's component catalogue into its component classes, lookup
// table, matchers, entity accessors and context-level unique accessors. This header declares them;
// CatalogueDefinitions.h holds their definitions, which only the contexts' source files include,
// so that a file that uses a context does not compile its lookup tables, matchers, listener
// lists and uniques again. Only the entity accessors that forward to the entity in a line or two
// are defined here, so that a typed accessor costs no more than the call it stands for.
//
// A catalogue is a macro that applies X to one row per component, in index order:
//
//     X(Name, name, Class, KIND, UNIQ, SHARE)
//
//   Name   the lookup name ("GameSession"): the component's name in the lookup table, its matcher,
//          the stem of its accessors and its key in every JSON form;
//   name   the same with a lower-case first letter ("gameSession"): its property and holder names;
//   Class  the component class ("GameSessionComponent", or "LoadLevelCommand" for a command);
//   KIND   VALUE (a class with fields), FLAG (no fields, accessor isName), CAN_FLAG (no fields,
//          accessor canName) or LISTENER (the list of listeners of the interface IName);
//   UNIQ   UNIQUE when the context offers context-level accessors for it, MANY otherwise;
//   SHARE  SHARED for a class that several contexts hold (defined once in SharedComponents.h, with
//          the entity interface I, Name, Entity: IIdEntity), OWN for a class of this context alone.
//
// The fields of a VALUE class are listed once, by a macro named COMPONENT_FIELDS_ followed by the
// class name, that applies F(Type, field, Field) to each field in declared order (Field is the
// field's name with an upper-case first letter, for the accessors' arguments newField). A type
// with a comma in it is named by an alias first.
//
// TS_CHECK_CATALOGUE (ComponentOrder.h) rejects at compile time a catalogue whose rows are not in
// index order or whose names do not follow from the class names. Each catalogue is checked once,
// in the source file of its context.

#include <string>
#include <type_traits>
#include <utility>
#include <vector>

#include "ecs/IComponent.h"
#include "ecs/Listeners.h"

namespace Ecs {
class Context;
class Matcher;
}  // namespace Ecs

// --- helpers ------------------------------------------------------------------------------------

#define TS_DROP_FIRST(...) TS_DROP_FIRST_I(__VA_ARGS__)
#define TS_DROP_FIRST_I(first, ...) __VA_ARGS__

#define TS_FIELD_DECLARE(Type, field, Field) Type field{};
#define TS_FIELD_VISIT(Type, field, Field) visit(#field, self.field);
#define TS_FIELD_PARAM(Type, field, Field) , Type new##Field
#define TS_FIELD_ASSIGN(Type, field, Field) c->field = std::move(new##Field);
#define TS_FIELD_ARG(Type, field, Field) , std::move(new##Field)

// "Type newA, Type newB" and "std::move(newA), std::move(newB)" of a value class.
#define TS_PARAMS(Class) TS_DROP_FIRST(COMPONENT_FIELDS_##Class(TS_FIELD_PARAM))
#define TS_ARGS(Class) TS_DROP_FIRST(COMPONENT_FIELDS_##Class(TS_FIELD_ARG))

#define TS_OVERRIDE_OWN
#define TS_OVERRIDE_SHARED override

// --- component classes --------------------------------------------------------------------------
// Each class is a plain record whose fields start at their type's zero value. ForEachField(self,
// visit) calls visit(fieldName, field) for each field in declared order; it is how code that does
// not know the class (the JSON conversion) reaches its fields.

#define TS_DEFINE_VALUE_COMPONENT(Name, Class)                                        \
    struct Class : Ecs::IComponent {                                                  \
        COMPONENT_FIELDS_##Class(TS_FIELD_DECLARE) template <class Self, class Visit> \
        static void ForEachField(Self& self, Visit&& visit) {                         \
            COMPONENT_FIELDS_##Class(TS_FIELD_VISIT)                                  \
        }                                                                             \
    };
#define TS_DEFINE_FLAG_COMPONENT(Name, Class)       \
    struct Class : Ecs::IComponent {                \
        template <class Self, class Visit>          \
        static void ForEachField(Self&, Visit&&) {} \
    };
#define TS_DEFINE_CAN_FLAG_COMPONENT(Name, Class) TS_DEFINE_FLAG_COMPONENT(Name, Class)
// A listener component is only declared with the others; its class is defined beside the
// listener interfaces (TS_DEFINE_LISTENER_COMPONENT, in the context's Listeners header), so that
// code that does not deal with listeners does not compile their lists.
#define TS_DEFINE_LISTENER_COMPONENT(Name, Class) \
    class I##Name;                                \
    struct Class;

#define TS_DEFINE_COMPONENT_OWN(Name, Class, KIND) TS_DEFINE_##KIND##_COMPONENT(Name, Class)
#define TS_DEFINE_COMPONENT_SHARED(Name, Class, KIND)
// Catalogue consumer: defines the classes of the rows marked OWN.
#define TS_DEFINE_COMPONENT(Name, name, Class, KIND, UNIQ, SHARE) \
    TS_DEFINE_COMPONENT_##SHARE(Name, Class, KIND)
// Catalogue consumer: defines the class of every row (for the catalogue of shared classes).
#define TS_DEFINE_ANY_COMPONENT(Name, name, Class, KIND, UNIQ, SHARE) \
    TS_DEFINE_##KIND##_COMPONENT(Name, Class)

#define TS_LISTENER_CLASS_VALUE(Name, Class)
#define TS_LISTENER_CLASS_FLAG(Name, Class)
#define TS_LISTENER_CLASS_CAN_FLAG(Name, Class)
#define TS_LISTENER_CLASS_LISTENER(Name, Class)               \
    struct Class : Ecs::IComponent {                          \
        Ecs::ListenerList<I##Name> value{};                   \
        template <class Self, class Visit>                    \
        static void ForEachField(Self& self, Visit&& visit) { \
            visit("value", self.value);                       \
        }                                                     \
    };
// Catalogue consumer: defines the classes of the listener rows, once their interfaces exist.
#define TS_DEFINE_LISTENER_COMPONENTS(Name, name, Class, KIND, UNIQ, SHARE) \
    TS_LISTENER_CLASS_##KIND(Name, Class)

// Calls visit(field name, field) for each field of a component, in declared order.
template <class T, class Visit>
requires std::is_base_of_v<Ecs::IComponent, std::remove_const_t<T>>
void ForEachField(T& component, Visit&& visit) {
    std::remove_const_t<T>::ForEachField(component, visit);
}

// --- lookup table -------------------------------------------------------------------------------

#define TS_LOOKUP_ORDER(Name, name, Class, KIND, UNIQ, SHARE) Name,
#define TS_LOOKUP_CONSTANT(Name, name, Class, KIND, UNIQ, SHARE) static constexpr int Name = Order::Name;
#define TS_LOOKUP_VISIT(Name, name, Class, KIND, UNIQ, SHARE) \
    case Order::Name:                                         \
        visit(std::type_identity<::Class>{});                 \
        return true;

// The body of a lookup class: one int constant per component holding its index, TotalComponents,
// componentNames() and componentTypes() in index order, VisitComponentClass and
// CreateEmptyComponent.
#define TS_COMPONENTS_LOOKUP(CATALOGUE)                                                              \
private:                                                                                             \
    struct Order {                                                                                   \
        enum : int { CATALOGUE(TS_LOOKUP_ORDER) Count };                                             \
    };                                                                                               \
                                                                                                     \
public:                                                                                              \
    CATALOGUE(TS_LOOKUP_CONSTANT)                                                                    \
    static constexpr int TotalComponents = Order::Count;                                             \
                                                                                                     \
    /* The lookup names in index order: the context's name table and the keys of its JSON forms. */  \
    static const std::vector<std::string>& componentNames();                                         \
    /* The component classes in index order: how to make one, and whether a class is this one. */    \
    static const std::vector<const Ecs::ComponentType*>& componentTypes();                           \
    /* Calls visit(std::type_identity<C>{}) with the class C at the index; false for an index     */ \
    /* outside the table. A visitor that uses C needs the listener classes too (Listeners.h).     */ \
    template <class Visit>                                                                           \
    [[nodiscard]] static bool VisitComponentClass(int index, Visit&& visit) {                        \
        switch (index) {                                                                             \
            CATALOGUE(TS_LOOKUP_VISIT)                                                               \
            default:                                                                                 \
                return false;                                                                        \
        }                                                                                            \
    }                                                                                                \
    /* A component of the class at the index from the context's pool for it, with every field at */  \
    /* its zero value (pooled objects keep their old values); null for an index outside the     */   \
    /* table. Hand it to the entity at the same index, or give it back with                      */  \
    /* context.GetComponentPool(index).Push(c).                                                   */ \
    static Ecs::IComponent* CreateEmptyComponent(Ecs::Context& context, int index);

// --- matchers -----------------------------------------------------------------------------------

// Catalogue consumer: the cached single-component matcher of each row.
#define TS_MATCHER(Name, name, Class, KIND, UNIQ, SHARE) static const Ecs::Matcher& Name();

// --- entity accessors ---------------------------------------------------------------------------

// The members that only forward to the entity are defined here, so that they cost no call; the
// rest is defined in the context's source file.
#define TS_ENTITY_VALUE(Name, name, Class, OVERRIDE)                                 \
    ::Class& name() const OVERRIDE {                                                 \
        return Get<::Class>(Lookup::Name);                                           \
    }                                                                                \
    bool has##Name() const OVERRIDE {                                                \
        return HasComponent(Lookup::Name);                                           \
    }                                                                                \
    void Add##Name(TS_PARAMS(Class)) OVERRIDE {                                      \
        auto* c = CreateComponent<::Class>(Lookup::Name);                            \
        COMPONENT_FIELDS_##Class(TS_FIELD_ASSIGN) AddComponent(Lookup::Name, c);     \
    }                                                                                \
    void Replace##Name(TS_PARAMS(Class)) OVERRIDE {                                  \
        auto* c = CreateComponent<::Class>(Lookup::Name);                            \
        COMPONENT_FIELDS_##Class(TS_FIELD_ASSIGN) ReplaceComponent(Lookup::Name, c); \
    }                                                                                \
    void Remove##Name() OVERRIDE {                                                   \
        RemoveComponent(Lookup::Name);                                               \
    }
#define TS_ENTITY_FLAG_AS(property, Name, name, Class, OVERRIDE) \
    static ::Class& name##Component();                           \
    bool property() const OVERRIDE {                             \
        return HasComponent(Lookup::Name);                       \
    }                                                            \
    void property(bool value) OVERRIDE {                         \
        SetFlag(Lookup::Name, value);                            \
    }
#define TS_ENTITY_FLAG(Name, name, Class, OVERRIDE) TS_ENTITY_FLAG_AS(is##Name, Name, name, Class, OVERRIDE)
#define TS_ENTITY_CAN_FLAG(Name, name, Class, OVERRIDE) \
    TS_ENTITY_FLAG_AS(can##Name, Name, name, Class, OVERRIDE)
// A listener component has the value members over its list, and the listener-list methods, which
// keep one list object through every replacement: it is the list that event delivery walks. Its
// class is complete only beside its interfaces, so all of them are defined in the source file.
#define TS_ENTITY_LISTENER(Name, name, Class, OVERRIDE)                                           \
    ::Class& name() const;                                                                        \
    bool has##Name() const;                                                                       \
    void Add##Name(Ecs::ListenerList<I##Name> newValue);                                          \
    void Replace##Name(Ecs::ListenerList<I##Name> newValue);                                      \
    void Remove##Name();                                                                          \
    /* Appends the listener (a second time when it is already there). */                          \
    void Add##Name(I##Name* value);                                                               \
    /* Takes out the listener's first occurrence; fails when the entity has no such component. */ \
    void Remove##Name(I##Name* value, bool removeComponentWhenEmpty);

// Catalogue consumer: the accessors of each row, inside an entity class whose alias Lookup names
// its lookup table.
#define TS_ENTITY_MEMBERS(Name, name, Class, KIND, UNIQ, SHARE) \
    TS_ENTITY_##KIND(Name, name, Class, TS_OVERRIDE_##SHARE)

#define TS_ENTITY_BASE_OWN(Name)
#define TS_ENTITY_BASE_SHARED(Name) , public I##Name##Entity
// Catalogue consumer for the base list of an entity class: the interface of each shared class.
#define TS_ENTITY_BASE(Name, name, Class, KIND, UNIQ, SHARE) TS_ENTITY_BASE_##SHARE(Name)

// --- entity interfaces of shared classes --------------------------------------------------------

#define TS_INTERFACE_VALUE(Name, name, Class)         \
    virtual ::Class& name() const = 0;                \
    virtual bool has##Name() const = 0;               \
    virtual void Add##Name(TS_PARAMS(Class)) = 0;     \
    virtual void Replace##Name(TS_PARAMS(Class)) = 0; \
    virtual void Remove##Name() = 0;
#define TS_INTERFACE_FLAG(Name, name, Class) \
    virtual bool is##Name() const = 0;       \
    virtual void is##Name(bool value) = 0;

// Catalogue consumer: the interface IClassNameEntity of each shared class, which every entity
// class of a context holding the class implements.
#define TS_DEFINE_INTERFACE(Name, name, Class, KIND, UNIQ, SHARE) \
    class I##Name##Entity {                                       \
    public:                                                       \
        TS_INTERFACE_##KIND(Name, name, Class)                    \
                                                                  \
            protected : ~I##Name##Entity() = default;             \
    };

// --- context-level accessors of uniques ---------------------------------------------------------
// Inside a context class whose aliases EntityClass and Matchers name its entity and matcher
// classes. The holder is the single entity of the group of the component's matcher.

#define TS_CONTEXT_UNIQUE_VALUE(Name, name, Class)                                      \
    EntityClass* name##Entity();                                                        \
    /* Fails when no entity holds the component. */                                     \
    ::Class& name();                                                                    \
    bool has##Name();                                                                   \
    /* A new entity holding the component; fails when an entity already holds it. */    \
    EntityClass* Set##Name(TS_PARAMS(Class));                                           \
    /* Replaces the component on the holder, or sets it when there is none. */          \
    void Replace##Name(TS_PARAMS(Class));                                               \
    /* Destroys the holder with all its components; does nothing when there is none. */ \
    void Remove##Name();

#define TS_CONTEXT_UNIQUE_FLAG_AS(property, Name, name)                        \
    EntityClass* name##Entity();                                               \
    bool property();                                                           \
    /* True makes a new entity holding the flag, false destroys the holder. */ \
    void property(bool value);
#define TS_CONTEXT_UNIQUE_FLAG(Name, name, Class) TS_CONTEXT_UNIQUE_FLAG_AS(is##Name, Name, name)
#define TS_CONTEXT_UNIQUE_CAN_FLAG(Name, name, Class) TS_CONTEXT_UNIQUE_FLAG_AS(can##Name, Name, name)

#define TS_CONTEXT_MANY(Name, name, Class, KIND)
#define TS_CONTEXT_UNIQUE(Name, name, Class, KIND) TS_CONTEXT_UNIQUE_##KIND(Name, name, Class)
// Catalogue consumer: the context-level accessors of the rows marked UNIQUE.
#define TS_CONTEXT_MEMBERS(Name, name, Class, KIND, UNIQ, SHARE) TS_CONTEXT_##UNIQ(Name, name, Class, KIND)
