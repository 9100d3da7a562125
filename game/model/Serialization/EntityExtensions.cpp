/*
 * Converts entities to and from JSON, either through a parsed value or directly on text. Reading
 * uses templates over a source type, so both forms share one path from group to entity to member
 * to component. Components wait in a Pending list, owned by pointers that return them to their
 * pool, and the entity is created only after its whole value has been read. Writing walks the
 * component indices upward, and one filter decides for both output forms which components are
 * taken. The explicit instantiations at the end provide the templates for the six contexts.
 */
#include "game/model/Serialization/EntityExtensions.h"

#include <algorithm>
#include <string>

#include "game/model/Animation/AnimationContext.h"
#include "game/model/Config/ConfigContext.h"
#include "game/model/Game/GameContext.h"
#include "game/model/Input/InputContext.h"
#include "game/model/Player/PlayerContext.h"
#include "game/model/Serialization/JsonFieldCodec.h"
#include "game/model/Serialization/JsonTextReader.h"
#include "game/model/Serialization/JsonTextWriter.h"
#include "game/model/Ui/UiContext.h"

namespace {

using EntityJson::Json;
using EntityJson::JsonDomSource;
using EntityJson::JsonKind;
using EntityJson::JsonPath;
using EntityJson::JsonSyntaxError;
using EntityJson::JsonTextReader;
using EntityJson::JsonTextSource;
using EntityJson::JsonTextWriter;

// The lookup table of each entity class.
template <class TEntity>
struct LookupOf;
// The primary template is only declared, so an entity class without a specialization here fails to
// compile instead of using a wrong table.
template <>
struct LookupOf<AnimationEntity> {
    using type = AnimationComponentsLookup;
};
template <>
struct LookupOf<ConfigEntity> {
    using type = ConfigComponentsLookup;
};
template <>
struct LookupOf<GameEntity> {
    using type = GameComponentsLookup;
};
template <>
struct LookupOf<InputEntity> {
    using type = InputComponentsLookup;
};
template <>
struct LookupOf<PlayerEntity> {
    using type = PlayerComponentsLookup;
};
template <>
struct LookupOf<UiEntity> {
    using type = UiComponentsLookup;
};

// Matches by address or, failing that, by what the type members point to, so two descriptor
// objects of one class still count as the same. The null tests guard the dereferences.
bool IsListed(const EntityExtensions::ComponentTypes& listed, const Ecs::ComponentType* type) {
    return std::any_of(listed.begin(), listed.end(), [type](const Ecs::ComponentType* t) {
        return t == type || (t && type && *t->type == *type->type);
    });
}

// A component read before its entity exists.
struct Pending {
    int index;
    // Empty when the member's value was a string that is empty or holds null; CreateEntity then
    // adds nothing for this index.
    PooledComponent component;
};

// Called from the catch blocks, so that callers see a syntax error as a conversion error with a
// place.
[[noreturn]] void FailNotJson(const JsonPath& at, const JsonSyntaxError& e) {
    at.Fail(std::string("not JSON text: ") + e.what());
}

// The component of the class at `index` from a component object.
template <class TContext, class Src>
PooledComponent ReadComponentObject(TContext& context, int index, Src& src, const JsonPath& at) {
    using Lookup = typename LookupOf<EntityExtensions::EntityOf<TContext>>::type;
    if (src.Kind() != JsonKind::Object) {
        EntityJson::FailKind(src, at, "a component object");
    }
    // Declared outside the visitor because the lambda hands its component out by moving it here.
    PooledComponent result;
    // The caller has checked the index against the table.
    (void)Lookup::VisitComponentClass(index, [&]<class C>(std::type_identity<C>) {
        // Tested before a component is taken from the pool. It is a plain if, so the reading code
        // below must compile for every component class, even those refused here.
        if (!EntityJson::ComponentHasJsonForm<C>()) {
            at.Fail("the component holds references that have no JSON form");
        }
        // Owned from the start by a pointer that knows its pool: if reading a field raises,
        // unwinding gives the half-filled component back.
        PooledComponent component(Lookup::CreateEmptyComponent(context, index),
                                  ComponentPoolReturn{&context.GetComponentPool(index)});
        // The cast relies on CreateEmptyComponent and the visitor agreeing on the class for the
        // same index.
        EntityJson::ReadComponent(src, static_cast<C&>(*component), at);
        result = std::move(component);
    });
    return result;
}

// A member value: a component object, or a string holding its JSON text. Text that is empty or
// null converts to nothing.
template <class TContext, class Src>
PooledComponent ReadComponentValue(TContext& context, int index, Src& src, const JsonPath& at) {
    using Lookup = typename LookupOf<EntityExtensions::EntityOf<TContext>>::type;
    // DeserializeComponent passes its caller's index on unchecked, so this test is what keeps a
    // bad index from the table and the pool.
    if (index < 0 || index >= Lookup::TotalComponents) {
        at.Fail(EntityJson::Concat("the context ", context.ToString(), " has no component index ",
                                   std::to_string(index)));
    }
    // Only one level of string is unwrapped: the text inside goes to ReadComponentObject, which
    // refuses another string.
    if (src.Kind() != JsonKind::String) {
        return ReadComponentObject(context, index, src, at);
    }
    const std::string text = src.GetString();
    JsonTextReader reader(text);
    try {
        if (reader.AtEnd()) {
            return {};
        }
        JsonTextSource inner(reader);
        if (inner.Kind() == JsonKind::Null) {
            // The null must be consumed before the end is checked; text such as "null 5" then
            // raises instead of counting as no component.
            reader.ReadNull();
            reader.ExpectEnd();
            return {};
        }
        PooledComponent component = ReadComponentObject(context, index, inner, at);
        // If text follows the object, this raises and the finished component goes back to its
        // pool.
        reader.ExpectEnd();
        return component;
    } catch (const JsonSyntaxError& e) {
        FailNotJson(at, e);
    }
}

// Converts every member of an entity object naming a component of the context; the entity is
// made only afterwards. A repeated name counts once, with its last value at its first place.
template <class TContext, class Src>
void ReadEntityMembers(TContext& context, Src& src, const JsonPath& at, std::vector<Pending>& pending) {
    if (src.Kind() != JsonKind::Object) {
        EntityJson::FailKind(src, at, "an entity object");
    }
    src.Members([&](std::string_view name, Src& value) {
        const int index = EntityExtensions::GetComponentIndex(context, name);
        // No component is read for an unknown name, so the kind of its value does not matter.
        if (index < 0) {
            return;
        }
        // Converted before the search for a duplicate, so an earlier value that is bad raises even
        // if a later one would replace it.
        PooledComponent component = ReadComponentValue(context, index, value, JsonPath(at, name));
        auto same = std::find_if(pending.begin(), pending.end(),
                                 [index](const Pending& p) { return p.index == index; });
        if (same != pending.end()) {
            // The assignment returns the replaced component to its pool. Members Score, Theme,
            // Score leave two entries, Score then Theme, with Score holding the second value; if
            // that second value is an empty string, the entity gets no Score.
            same->component = std::move(component);
        } else {
            pending.push_back(Pending{index, std::move(component)});
        }
    });
}

// An entity value: an entity object, or a string holding its JSON text.
template <class TContext, class Src>
void ReadEntityValue(TContext& context, Src& src, const JsonPath& at, std::vector<Pending>& pending) {
    // As with components, a string is unwrapped once: its content goes to ReadEntityMembers, which
    // accepts only an object.
    if (src.Kind() != JsonKind::String) {
        ReadEntityMembers(context, src, at, pending);
        return;
    }
    const std::string text = src.GetString();
    JsonTextReader reader(text);
    try {
        // Unlike a component, an entity cannot be absent, so an empty string or null is an error
        // here. The end is tested first, so that the kind is asked only when there is text left.
        if (reader.AtEnd() || JsonTextSource(reader).Kind() == JsonKind::Null) {
            at.Fail("expected an entity object, found a string without a value");
        }
        JsonTextSource inner(reader);
        ReadEntityMembers(context, inner, at, pending);
        reader.ExpectEnd();
    } catch (const JsonSyntaxError& e) {
        FailNotJson(at, e);
    }
}

// Runs after all reading has succeeded, and adds the components in the order of the pending list,
// which is the order in which the member names first appeared.
template <class TContext>
EntityExtensions::EntityOf<TContext>* CreateEntity(TContext& context, std::vector<Pending>& pending) {
    auto* entity = context.CreateEntity();
    for (Pending& p : pending) {
        if (p.component) {
            // Ownership passes to the entity here; after release() the pending entry no longer
            // returns the component to the pool.
            entity->AddComponent(p.index, p.component.release());
        }
    }
    return entity;
}

// Collects, then creates: an exception while reading drops the pending list, and its components
// return to their pools with no entity made.
template <class TContext, class Src>
EntityExtensions::EntityOf<TContext>* ReadEntity(TContext& context, Src& src, const JsonPath& at) {
    std::vector<Pending> pending;
    ReadEntityValue(context, src, at, pending);
    return CreateEntity(context, pending);
}

template <class TContext, class Src>
std::vector<EntityExtensions::EntityOf<TContext>*> ReadGroup(TContext& context, Src& src) {
    const JsonPath root("");
    if (src.Kind() != JsonKind::Array) {
        EntityJson::FailKind(src, root, "an array of entity objects");
    }
    std::vector<EntityExtensions::EntityOf<TContext>*> entities;
    // The hint only reserves room; the vector still grows if there are more elements.
    entities.reserve(src.SizeHint());
    src.Elements([&](std::size_t i, Src& element) {
        // Each entity is created before the next element is read. In [{}, 5] the first entity
        // already exists when the number raises.
        entities.push_back(ReadEntity(context, element, JsonPath(root, i)));
    });
    return entities;
}

// The entities of a group in ascending creation index.
template <class TEntity>
std::vector<const TEntity*> ByCreationIndex(const Ecs::GroupOf<TEntity>& group) {
    std::vector<const TEntity*> entities;
    entities.reserve(static_cast<std::size_t>(group.count()));
    for (int i = 0; i < group.count(); ++i) {
        entities.push_back(group.At(static_cast<std::size_t>(i)));
    }
    std::sort(entities.begin(), entities.end(),
              [](const TEntity* a, const TEntity* b) { return a->creationIndex() < b->creationIndex(); });
    return entities;
}

// Whether ToDict takes the component at the index.
template <class TEntity>
bool TakesComponent(const TEntity& entity, int index,
                    const EntityExtensions::ComponentTypes& componentTypes) {
    using Lookup = typename LookupOf<TEntity>::type;
    // An empty list means no filter, not that nothing is taken; the type table is consulted only
    // when there is a filter.
    return entity.HasComponent(index) &&
           (componentTypes.empty() || IsListed(componentTypes, Lookup::componentTypes()[index]));
}

// Room for the text of a typical entity, so that writing it seldom grows the string.
constexpr std::size_t kTextRoom = 1024;

// The text of ToDict(entity, componentTypes).
template <class TEntity>
void WriteEntityText(JsonTextWriter& w, const TEntity& entity,
                     const EntityExtensions::ComponentTypes& componentTypes) {
    using Lookup = typename LookupOf<TEntity>::type;
    const auto& names = Lookup::componentNames();
    w.Raw('{');
    // Marks the first member written, not index 0: if indices 0 and 1 are skipped, index 2 still
    // opens the object.
    bool first = true;
    for (int index = 0; index < Lookup::TotalComponents; ++index) {
        if (!TakesComponent(entity, index, componentTypes)) {
            continue;
        }
        // Every index below TotalComponents names a class.
        (void)Lookup::VisitComponentClass(index, [&]<class C>(std::type_identity<C>) {
            // A plain if, so the writer must compile for every component class, even one that
            // fails the test. Such a component is left out silently, whereas reading it raises.
            if (EntityJson::ComponentHasJsonForm<C>()) {
                const std::string& name = names[static_cast<std::size_t>(index)];
                // A lookup name is an identifier: it needs no escapes.
                w.Name(name, first);
                EntityJson::WriteComponentText(w, entity.template Get<C>(index), JsonPath(name));
            }
        });
    }
    w.Raw('}');
}

}  // namespace

template <class TEntity>
Json EntityExtensions::ToDict(const TEntity& entity, const ComponentTypes& componentTypes) {
    using Lookup = typename LookupOf<TEntity>::type;
    const auto& names = Lookup::componentNames();
    // The component count is an upper bound: the filter and components without a JSON form can
    // leave fewer members.
    Json out = EntityJson::ObjectWithRoom(static_cast<std::size_t>(entity.componentCount()));
    for (int index = 0; index < Lookup::TotalComponents; ++index) {
        if (!TakesComponent(entity, index, componentTypes)) {
            continue;
        }
        // Every index below TotalComponents names a class.
        (void)Lookup::VisitComponentClass(index, [&]<class C>(std::type_identity<C>) {
            if (EntityJson::ComponentHasJsonForm<C>()) {
                // Ordered JSON keeps insertion order, so the members follow the ascending index,
                // as they do in WriteEntityText. Change both loops together, or the two output
                // forms will differ.
                out.emplace(names[index], EntityJson::WriteComponent(entity.template Get<C>(index)));
            }
        });
    }
    return out;
}

template <class TEntity>
std::string EntityExtensions::ToDictText(const TEntity& entity, const ComponentTypes& componentTypes) {
    std::string text;
    text.reserve(kTextRoom);
    // The writer fills the string declared above, so that string has to outlive it.
    JsonTextWriter w(text);
    WriteEntityText(w, entity, componentTypes);
    return text;
}

template <class TEntity>
Json EntityExtensions::ToList(const Ecs::GroupOf<TEntity>& group, const ComponentTypes& componentTypes) {
    // Starts as an explicit array, because a default-constructed value would be null and an empty
    // group must give [].
    Json out = Json::array();
    for (const TEntity* entity : ByCreationIndex(group)) {
        out.push_back(ToDict(*entity, componentTypes));
    }
    return out;
}

template <class TEntity>
std::string EntityExtensions::ToListText(const Ecs::GroupOf<TEntity>& group,
                                         const ComponentTypes& componentTypes) {
    std::string text;
    text.reserve(kTextRoom);
    JsonTextWriter w(text);
    w.Raw('[');
    bool first = true;
    for (const TEntity* entity : ByCreationIndex(group)) {
        // Called before each entity with the shared flag, so that the first one is told apart from
        // those that need a separator.
        w.Next(first);
        WriteEntityText(w, *entity, componentTypes);
    }
    w.Raw(']');
    return text;
}

// A linear scan in which the position of the name is the component index. Looking up "score" where
// the name is "Score" gives -1, which makes ReadEntityMembers skip the member.
int EntityExtensions::GetComponentIndex(const Ecs::Context& context, std::string_view id) {
    const std::vector<std::string>& names = context.contextInfo().componentNames;
    for (std::size_t i = 0; i < names.size(); ++i) {
        if (names[i] == id) {
            return static_cast<int>(i);
        }
    }
    return -1;
}

template <class TContext>
PooledComponent EntityExtensions::DeserializeComponent(TContext& context, int index, const Json& data) {
    const std::vector<std::string>& names = context.contextInfo().componentNames;
    // Checked only to choose a name for the error path. A bad index gets an empty path here,
    // without reading past the names, and ReadComponentValue then raises the real error.
    const bool known = index >= 0 && static_cast<std::size_t>(index) < names.size();
    JsonDomSource src(data);
    return ReadComponentValue(context, index, src, JsonPath(known ? std::string_view(names[index]) : ""));
}

template <class TContext>
EntityExtensions::EntityOf<TContext>* EntityExtensions::DeserializeEntity(TContext& context,
                                                                          const Json& dict) {
    JsonDomSource src(dict);
    return ReadEntity(context, src, JsonPath(""));
}

template <class TContext>
std::vector<EntityExtensions::EntityOf<TContext>*> EntityExtensions::DeserializeGroup(TContext& context,
                                                                                      const Json& list) {
    JsonDomSource src(list);
    return ReadGroup(context, src);
}

template <class TContext>
EntityExtensions::EntityOf<TContext>* EntityExtensions::DeserializeEntityFromText(TContext& context,
                                                                                  std::string_view text) {
    const JsonPath root("");
    JsonTextReader reader(text);
    // The steps of ReadEntity are spelled out here so that the end of the text can be checked
    // between reading and creating.
    std::vector<Pending> pending;
    try {
        JsonTextSource src(reader);
        ReadEntityValue(context, src, root, pending);
        // Has to come before CreateEntity: with "{} x" the error is raised while no entity exists
        // yet.
        reader.ExpectEnd();
    } catch (const JsonSyntaxError& e) {
        // Syntax errors inside nested strings were already converted with their own place, so only
        // those of the outer text arrive here.
        FailNotJson(root, e);
    }
    return CreateEntity(context, pending);
}

template <class TContext>
std::vector<EntityExtensions::EntityOf<TContext>*> EntityExtensions::DeserializeGroupFromText(
    TContext& context, std::string_view text) {
    const JsonPath root("");
    try {
        // Text that is not JSON makes no entity at all, as when the caller parses it first.
        JsonTextReader::Validate(text);
        JsonTextReader reader(text);
        JsonTextSource src(reader);
        // Validation has covered the whole text, so no end check follows. It checks syntax only: a
        // well-formed element that cannot be converted still raises after earlier entities were
        // made.
        return ReadGroup(context, src);
    } catch (const JsonSyntaxError& e) {
        FailNotJson(root, e);
    }
}

// The template bodies are visible only in this source file, so each public template needs a line
// here, or callers elsewhere fail to link.
#define TS_ENTITY_EXTENSIONS_FOR(Entity, Context)                                                         \
    template Json EntityExtensions::ToDict<Entity>(const Entity&, const ComponentTypes&);                 \
    template Json EntityExtensions::ToList<Entity>(const Ecs::GroupOf<Entity>&, const ComponentTypes&);   \
    template std::string EntityExtensions::ToDictText<Entity>(const Entity&, const ComponentTypes&);      \
    template std::string EntityExtensions::ToListText<Entity>(const Ecs::GroupOf<Entity>&,                \
                                                              const ComponentTypes&);                     \
    template PooledComponent EntityExtensions::DeserializeComponent<Context>(Context&, int, const Json&); \
    template Entity* EntityExtensions::DeserializeEntity<Context>(Context&, const Json&);                 \
    template std::vector<Entity*> EntityExtensions::DeserializeGroup<Context>(Context&, const Json&);     \
    template Entity* EntityExtensions::DeserializeEntityFromText<Context>(Context&, std::string_view);    \
    template std::vector<Entity*> EntityExtensions::DeserializeGroupFromText<Context>(Context&,           \
                                                                                      std::string_view);

// A further context needs a line here as well as a LookupOf specialization.
TS_ENTITY_EXTENSIONS_FOR(AnimationEntity, AnimationContext)
TS_ENTITY_EXTENSIONS_FOR(ConfigEntity, ConfigContext)
TS_ENTITY_EXTENSIONS_FOR(GameEntity, GameContext)
TS_ENTITY_EXTENSIONS_FOR(InputEntity, InputContext)
TS_ENTITY_EXTENSIONS_FOR(PlayerEntity, PlayerContext)
TS_ENTITY_EXTENSIONS_FOR(UiEntity, UiContext)

#undef TS_ENTITY_EXTENSIONS_FOR
