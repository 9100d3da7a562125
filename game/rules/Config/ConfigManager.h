#pragma once

#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

#include "ecs/Entity.h"
#include "ecs/Matcher.h"
#include "engine/Debug.h"
#include "game/model/Config/ConfigEntity.h"

// The game's configuration: JSON files whose keys are config ids and whose values map component
// names of the config context to the component's JSON form. Each config id becomes one config
// entity (carrying Id with the config id) registered in the config context's unique Config
// component; files merge into that one registry in load order, and the first definition of a
// component wins. Works on the shared contexts (Contexts::sharedInstance()). Main thread only.
class ConfigManager {
public:
    // Reads the text resource at path and merges it (LoadFromText). A missing resource logs an
    // error naming the path and loads nothing.
    static void LoadFile(std::string_view path);

    // Merges the configuration text; path names it in the messages. Text that is not a JSON object
    // of objects, or a component value that does not convert, logs one error naming the path and
    // the place and loads nothing of the text. Otherwise, for each config id in file order: the
    // registered entity, or a new one with Id registered under the id; then each component in
    // file order: a name that is no component name of the config context is skipped silently, a
    // value that converts to nothing (null, or a string without a value) is skipped, and a
    // component the entity already has is reported ("{0} component is already added to {1}
    // config!") and the existing one kept. The registry itself (Config) is never read from a
    // file, and a component unique in the config context (ScoreConfig, LifeConfig) that another
    // config entity already holds is reported with the same message, naming the id that holds it.
    static void LoadFromText(std::string_view path, std::string_view text);

    // The config entity registered under id; nullptr with the error line "There is no config
    // entity for id {0}!" when there is none.
    static ConfigEntity* GetConfigEntity(std::string_view id);

    // The config entity registered under the Id of an entity of any context that can carry Id.
    // An entity without Id logs "{0} doesn't have id component!" (with the entity) and gives
    // nullptr; so does a null entity, with its own line.
    template <class TEntity>
    requires std::is_base_of_v<Ecs::Entity, TEntity>
    static ConfigEntity* GetConfigEntity(const TEntity* entity) {
        if (!entity) {
            Engine::Debug::LogError("No entity to take a config id from");
            return nullptr;
        }
        if (!entity->hasId()) {
            Engine::Debug::LogError(entity->ToString() + " doesn't have id component!");
            return nullptr;
        }
        return GetConfigEntity(entity->id().value);
    }

    // Removes id from the registry and destroys its config entity; nothing when id is not loaded.
    static void UnloadEntity(std::string_view id);
    [[nodiscard]] static bool IsConfigEntityLoaded(std::string_view id);

    // The config entities matching the matcher.
    static std::vector<ConfigEntity*> GetConfigEntities(const Ecs::Matcher& matcher);
};
