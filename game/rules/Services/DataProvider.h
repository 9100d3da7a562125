#pragma once

#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include <nlohmann/json.hpp>

#include "engine/Debug.h"
#include "engine/Resources.h"
#include "framework/core/Services/Base/AbstractService.h"
#include "framework/core/Services/Base/IService.h"
#include "game/rules/Services/SaveData.h"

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

    // Writes the saved game under "savegame" (flushed at once): the profile entity of the player
    // context (LevelScores, Timer, PlayedLevels, Theme, PlayerData) as "player" and the saved-level
    // entities (SavedLevel, PieceConfig, PredefinedTray, Score) as "savedLevels", with the
    // application's version, the creation date of the save read last (now when none was read)
    // and now as the save date. Nothing once hasGDPRRemoveCall is set, and nothing while the
    // player context has no profile entity (the stored profile would be lost).
    virtual void SaveGame();
    // Reads "savegame" back through the migration chain and keeps it as currentData; null when
    // there is none, and null with an error line when it is not a saved game's record (currentData
    // then stays as it was).
    virtual std::shared_ptr<SaveData> LoadGame();
    // The createDate of currentData; nullopt before a save was read.
    std::optional<std::string> GetSaveCreateDate() const;

    // The date form of the saved game: local time, "MM/dd/yyyy HH:mm:ss" (Base::Clock, which
    // tests may pin).
    static std::string Now();

    // The text resource at path read as JSON into a T (nlohmann's conversion of T); nullopt, with
    // an error line naming the path, when the resource is missing or does not convert.
    template <class T>
    static std::optional<T> LoadTextAsset(std::string_view path);

    // The record LoadGame read last; null until then.
    std::shared_ptr<SaveData> currentData;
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
