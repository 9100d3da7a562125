#pragma once

#include <nlohmann/json.hpp>

#include <memory>
#include <string>
#include <string_view>
#include <type_traits>
#include <utility>
#include <vector>

#include "ecs/ComponentPool.h"
#include "ecs/Context.h"
#include "ecs/Group.h"
#include "ecs/IComponent.h"

// Gives a component back to the pool it came from.
struct ComponentPoolReturn {
    Ecs::ComponentPool* pool = nullptr;
    void operator()(Ecs::IComponent* component) const {
        if (pool) {
            pool->Push(component);
        }
    }
};

// A component read from JSON that no entity holds yet: hand it to an entity with
// entity.AddComponent(index, component.release()); dropped, it goes back to its context's pool.
using PooledComponent = std::unique_ptr<Ecs::IComponent, ComponentPoolReturn>;

// A JSON value of the library's other kinds (nlohmann::json above all), whose objects hold their
// members sorted by name instead of in the order they were written.
template <class J>
concept UnorderedJson = nlohmann::detail::is_basic_json<std::remove_cvref_t<J>>::value &&
    !std::is_same_v<std::remove_cvref_t<J>, nlohmann::ordered_json>;

// Conversion of entities to and from JSON, keyed by the components' lookup names: the form in
// which the saved game and the configuration files hold entities.
//
// An entity's JSON is an object with one member per component in ascending component index,
// named by its lookup name ("Score", not "score"); a component is an object of its fields in
// declared order, a flag the empty object {}. Member order is kept both ways (ordered JSON).
// Components whose fields have no JSON form (listener lists, entity references, callbacks, engine
// objects) are never written and cannot be read.
//
// Works in each of the six contexts: TEntity is the context's entity class (GameEntity, ...),
// TContext the context class (GameContext, ...). Every failure to read raises
// EntityConversionException, which names the place in the JSON and the reason.
class EntityExtensions {
public:
    using ComponentTypes = std::vector<const Ecs::ComponentType*>;
    template <class TContext>
    using EntityOf = std::remove_pointer_t<decltype(std::declval<TContext&>().CreateEntity())>;

    // The entity's components as a JSON object. With componentTypes empty every component with a
    // JSON form is taken, otherwise only those whose class is exactly one of the listed classes
    // (&Ecs::ComponentType::Of<ScoreComponent>(), ...); none gives {}.
    template <class TEntity>
    static nlohmann::ordered_json ToDict(const TEntity& entity, const ComponentTypes& componentTypes = {});

    // ToDict of each entity of the group, in ascending creation index, as a JSON array.
    template <class TEntity>
    static nlohmann::ordered_json ToList(const Ecs::GroupOf<TEntity>& group,
                                         const ComponentTypes& componentTypes = {});

    // The JSON text of ToDict(entity, componentTypes), written straight from the components: the
    // same text as ToDict(...).dump(), without building the value first. A text field that is
    // not UTF-8 raises EntityConversionException naming it, where dump() raises the library's
    // error.
    template <class TEntity>
    static std::string ToDictText(const TEntity& entity, const ComponentTypes& componentTypes = {});

    // The JSON text of ToList(group, componentTypes), written the same way.
    template <class TEntity>
    static std::string ToListText(const Ecs::GroupOf<TEntity>& group,
                                  const ComponentTypes& componentTypes = {});

    // The index of the component whose lookup name is exactly `id` (case counts), or -1.
    [[nodiscard]] static int GetComponentIndex(const Ecs::Context& context, std::string_view id);

    // A new component of the class at `index`, every field at its default and then each field
    // that a member of `data` names filled from it; members that name no field are ignored.
    // `data` is an object, or a string holding an object's JSON text; a string that is empty or
    // holds null gives none. Anything else raises.
    template <class TContext>
    static PooledComponent DeserializeComponent(TContext& context, int index,
                                                const nlohmann::ordered_json& data);

    // A new entity carrying the components that `dict` (an object, or a string holding one)
    // names, added in member order; names that are no lookup name of the context are skipped
    // without a word. All members are read before the entity is made: when one fails, nothing is
    // created and the error is raised.
    template <class TContext>
    static EntityOf<TContext>* DeserializeEntity(TContext& context, const nlohmann::ordered_json& dict);

    // DeserializeEntity of each element of the array `list`, in order; the new entities in that
    // order. An element that fails raises; the entities made from the elements before it stay.
    template <class TContext>
    static std::vector<EntityOf<TContext>*> DeserializeGroup(TContext& context,
                                                             const nlohmann::ordered_json& list);

    // A value whose objects have lost their member order would add the components in the order
    // of their names, without a word: such a value does not compile. Parse the text as ordered
    // JSON, or read it with the FromText forms.
    template <class TContext, UnorderedJson J>
    static PooledComponent DeserializeComponent(TContext& context, int index, J&& data) = delete;
    template <class TContext, UnorderedJson J>
    static EntityOf<TContext>* DeserializeEntity(TContext& context, J&& dict) = delete;
    template <class TContext, UnorderedJson J>
    static std::vector<EntityOf<TContext>*> DeserializeGroup(TContext& context, J&& list) = delete;

    // DeserializeEntity and DeserializeGroup of the JSON value that `text` holds, read straight
    // from the text without building the value first: for long texts (a saved level) several
    // times faster than parsing them. Text that is not one JSON value raises, and then nothing is
    // created. Two differences from parsing first: where an object repeats a member name, the
    // parser keeps only the last value, while these read each value in turn (the last one
    // counts, but an earlier one that fails raises); and the parser takes a NUL byte for the end
    // of the text, while these refuse anything but whitespace after the value.
    template <class TContext>
    static EntityOf<TContext>* DeserializeEntityFromText(TContext& context, std::string_view text);
    template <class TContext>
    static std::vector<EntityOf<TContext>*> DeserializeGroupFromText(TContext& context,
                                                                     std::string_view text);
};
