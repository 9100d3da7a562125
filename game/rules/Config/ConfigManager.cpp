/*
 * Turns JSON text into config entities in two phases. ReadText first converts the whole text into
 * plain ReadEntry records and throws at the first failure; only then does LoadFromText touch the
 * registry and the entities, which is why a bad value leaves the configuration as it was. LoadFile
 * merely fetches the text and passes it on. Lookup, unloading and the loaded test work on the same
 * registry, a map from config id to a reference that can read back as null.
 */
#include "game/rules/Config/ConfigManager.h"

#include <exception>
#include <memory>
#include <utility>

#include <nlohmann/json.hpp>

#include "engine/Resources.h"
#include "game/model/Config/ConfigContext.h"
#include "game/model/Contexts.h"
#include "game/model/Serialization/EntityExtensions.h"

namespace {

using Json = nlohmann::ordered_json;

// One component read from a file, before it is handed to its entity.
struct ReadComponent {
    // Index of the component in the config context; HasComponent and AddComponent take it in place
    // of a type.
    int index;
    std::string name;
    PooledComponent component;  // none for the registry, which is never read
};

// One config id with its components in file order, which ordered_json preserves, so the messages
// and the first-wins rule follow the text.
struct ReadEntry {
    std::string id;
    std::vector<ReadComponent> components;
};

// Components of which the config context holds at most one: the registry (never read from a
// file) and the unique settings.
bool IsUnique(int index) {
    // LoadFromText uses this to decide whether the other registered entities must be searched
    // before a component is added.
    return index == ConfigComponentsLookup::Config || index == ConfigComponentsLookup::ScoreConfig ||
           index == ConfigComponentsLookup::LifeConfig;
}

std::string DuplicateMessage(const std::string& component, const std::string& id) {
    return component + " component is already added to " + id + " config!";
}

// The config entity other than `entity` that holds the unique component, or nullptr.
ConfigEntity* OtherHolder(ConfigContext& context, int index, const ConfigEntity* entity) {
    // Walks the whole registry, so its cost grows with the number of ids; references whose entity
    // is gone are passed over.
    for (const auto& [id, ref] : context.config().entities) {
        ConfigEntity* holder = ref.Get();
        if (holder && holder != entity && holder->HasComponent(index)) {
            return holder;
        }
    }
    return nullptr;
}

// Reads every component of the text; throws with the place and the reason of the first that
// fails.
std::vector<ReadEntry> ReadText(ConfigContext& context, std::string_view text) {
    // With the last argument false the parser reports bad text as a discarded value instead of
    // throwing, so it has to be tested before the root is used.
    Json root = Json::parse(text.begin(), text.end(), nullptr, false);
    if (root.is_discarded()) {
        throw std::runtime_error("it is not JSON");
    }
    if (!root.is_object()) {
        throw std::runtime_error("it is not an object of config ids");
    }
    std::vector<ReadEntry> entries;
    entries.reserve(root.size());
    for (auto& [id, components] : root.items()) {
        if (!components.is_object()) {
            throw std::runtime_error("the value of \"" + id + "\" is not an object of components");
        }
        ReadEntry entry{id, {}};
        entry.components.reserve(components.size());
        for (auto& [name, value] : components.items()) {
            // A negative index means the name is unknown to the context. Null values stop here
            // too, so they never reach the conversion.
            const int index = EntityExtensions::GetComponentIndex(context, name);
            if (index < 0 || value.is_null()) {
                continue;
            }
            if (index == ConfigComponentsLookup::Config) {
                // Not read: the registry is refused when the entries are applied.
                entry.components.push_back(ReadComponent{index, name, nullptr});
                continue;
            }
            PooledComponent component;
            try {
                component = EntityExtensions::DeserializeComponent(context, index, value);
            } catch (const std::exception& e) {
                // Adds the place to the reason, so a bad value reads like "board".GridConfig:
                // followed by the converter's message. LoadFromText catches it and puts the path
                // in front.
                throw std::runtime_error("\"" + id + "\"." + name + ": " + e.what());
            }
            if (component) {
                entry.components.push_back(ReadComponent{index, name, std::move(component)});
            }
        }
        entries.push_back(std::move(entry));
    }
    return entries;
}

}  // namespace

void ConfigManager::LoadFile(std::string_view path) {
    const std::shared_ptr<const Engine::TextAsset> asset = Engine::Resources::LoadText(path);
    if (!asset) {
        Engine::Debug::LogError("Config file " + std::string(path) +
                                " was not found; nothing was loaded from it");
        return;
    }
    LoadFromText(path, asset->text());
}

void ConfigManager::LoadFromText(std::string_view path, std::string_view text) {
    ConfigContext& context = Contexts::sharedInstance().config();
    std::vector<ReadEntry> entries;
    try {
        entries = ReadText(context, text);
    } catch (const std::exception& e) {
        Engine::Debug::LogError("Config file " + std::string(path) + " cannot be read (" + e.what() +
                                "); nothing was loaded from it");
        return;
    }

    // Reached only after the text was read in full. Even an empty object {} creates the registry
    // here, so the loop below can rely on it.
    if (!context.hasConfig()) {
        context.SetConfig(ConfigEntityMap{});
    }
    for (ReadEntry& entry : entries) {
        // The registry is taken again for each id: a new entity may move the context's storage.
        ConfigEntityMap& registry = context.config().entities;
        ConfigEntity* entity = nullptr;
        // An id can be registered while its entity is gone; it is then handled like a new id, and
        // insert_or_assign replaces the old reference.
        if (const ConfigEntityRef* ref = registry.get(entry.id)) {
            entity = ref->Get();
        }
        if (!entity) {
            entity = context.CreateEntity();
            entity->AddId(entry.id);
            context.config().entities.insert_or_assign(entry.id, ConfigEntityRef(entity));
        }
        for (ReadComponent& read : entry.components) {
            // Has to stay ahead of the other steps: the component of such a record is null and
            // must not reach AddComponent.
            if (read.index == ConfigComponentsLookup::Config) {
                Engine::Debug::LogError("Config is the registry of config entities and is not read from " +
                                        std::string(path) + " (config " + entry.id + ")");
                continue;
            }
            // Also refuses an Id component given in the text, because the entity already got its
            // Id when it was registered.
            if (entity->HasComponent(read.index)) {
                Engine::Debug::LogError(DuplicateMessage(read.name, entry.id));
                continue;
            }
            if (IsUnique(read.index)) {
                // The entity itself is excluded, as the test above has handled it. If "a" holds
                // ScoreConfig and "b" brings another, the message names "a", that one component of
                // "b" is dropped and the rest of "b" still loads.
                if (ConfigEntity* holder = OtherHolder(context, read.index, entity)) {
                    Engine::Debug::LogError(DuplicateMessage(
                        read.name, holder->hasId() ? holder->id().value : holder->ToString()));
                    continue;
                }
            }
            // Ownership passes to the entity here; components refused above stay with their
            // records in the local list.
            entity->AddComponent(read.index, read.component.release());
        }
    }
}

// A missing registry, an unknown id and a reference whose entity is gone all end in the same error
// line and nullptr.
ConfigEntity* ConfigManager::GetConfigEntity(std::string_view id) {
    ConfigContext& context = Contexts::sharedInstance().config();
    if (context.hasConfig()) {
        if (const ConfigEntityRef* ref = context.config().entities.get(std::string(id))) {
            if (ConfigEntity* entity = ref->Get()) {
                return entity;
            }
        }
    }
    Engine::Debug::LogError("There is no config entity for id " + std::string(id) + "!");
    return nullptr;
}

void ConfigManager::UnloadEntity(std::string_view id) {
    ConfigContext& context = Contexts::sharedInstance().config();
    if (!context.hasConfig()) {
        return;
    }
    ConfigEntityMap& registry = context.config().entities;
    const std::string key(id);
    const ConfigEntityRef* ref = registry.get(key);
    if (!ref) {
        return;
    }
    // The entity is taken out before the erase, since ref points into the map and is invalid
    // afterwards. Destroying comes last, so the registry no longer lists the id by then.
    ConfigEntity* entity = ref->Get();
    (void)registry.erase(key);
    if (entity) {
        entity->Destroy();
    }
}

// Looks only for the key and logs nothing, so it can be asked about ids that may be absent, where
// GetConfigEntity would report an error.
bool ConfigManager::IsConfigEntityLoaded(std::string_view id) {
    ConfigContext& context = Contexts::sharedInstance().config();
    return context.hasConfig() && context.config().entities.contains(std::string(id));
}

std::vector<ConfigEntity*> ConfigManager::GetConfigEntities(const Ecs::Matcher& matcher) {
    std::vector<ConfigEntity*> result;
    for (ConfigEntity* entity : Contexts::sharedInstance().config().GetEntities(matcher)) {
        result.push_back(entity);
    }
    return result;
}
