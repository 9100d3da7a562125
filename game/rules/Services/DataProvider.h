#pragma once

#include <optional>
#include <string>
#include <string_view>

#include <nlohmann/json.hpp>

#include "engine/Debug.h"
#include "engine/Resources.h"
#include "framework/core/Services/Base/AbstractService.h"
#include "framework/core/Services/Base/IService.h"

// The game's data service, registered under its own class: it loads the seven configuration files
// while it starts, and it reads and writes the saved game.
class DataProvider : public Corvane::Framework::Core::Services::Base::AbstractService,
                     public Corvane::Framework::Core::Services::Base::IService {
public:
    // The configuration files Start loads, in that order.
    static const char* const ConfigFiles[7];

    DataProvider() = default;

    void Awake() override {}
    // Loads the configuration files (ConfigManager::LoadFile of each of ConfigFiles).
    void Start() override;
    void Destroy() override {}

    // Writes the saved game; nothing once hasGDPRRemoveCall is set.
    virtual void SaveGame();
    // Reads the saved game back.
    virtual void LoadGame();

    // The text resource at path read as JSON into a T (nlohmann's conversion of T); nullopt, with
    // an error line naming the path, when the resource is missing or does not convert.
    template <class T>
    static std::optional<T> LoadTextAsset(std::string_view path);

    // Set by the delete-data callback of the privacy flow: no saved game is written again.
    bool hasGDPRRemoveCall = false;
};

template <class T>
std::optional<T> DataProvider::LoadTextAsset(std::string_view path) {
    const std::shared_ptr<const Engine::TextAsset> asset = Engine::Resources::LoadText(path);
    if (!asset) {
        Engine::Debug::LogError("Text asset " + std::string(path) + " was not found");
        return std::nullopt;
    }
    try {
        return nlohmann::ordered_json::parse(asset->text()).get<T>();
    } catch (const std::exception& e) {
        Engine::Debug::LogError("Text asset " + std::string(path) + " cannot be read: " + e.what());
        return std::nullopt;
    }
}
