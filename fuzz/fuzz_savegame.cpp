// Arbitrary text as the stored "savegame", read through DataProvider::LoadGame and the player's
// start (InitializePlayerSystem) into fresh contexts. Nothing escapes, and afterwards exactly one
// profile entity exists, with the profile's three components.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>

#include "engine/Debug.h"
#include "engine/PreferenceStore.h"
#include "framework/core/Services/Base/ServiceBatch.h"
#include "framework/core/Services/Base/ServiceLocator.h"
#include "framework/persistence/Adapters/PlayerPrefsAdapter.h"
#include "framework/persistence/IPersistencyService.h"
#include "framework/persistence/PersistencyService.h"
#include "game/model/Contexts.h"
#include "game/model/Player/PlayerContext.h"
#include "game/rules/Services/DataProvider.h"
#include "game/rules/Services/GameServices.h"
#include "game/rules/Systems/Player/InitializePlayerSystem.h"

namespace {

using Corvane::Framework::Core::Services::Base::ServiceBatch;
using Corvane::Framework::Core::Services::Base::ServiceLocator;
namespace Persistence = Corvane::Framework::Services::Persistence;

// Aborts instead of throwing, so a failed check ends the run at once and no handler on the way out
// can swallow it.
void Check(bool condition) {
    if (!condition) {
        std::abort();
    }
}

// Process-wide fixture: the preference store, the persistence service on top of it and the
// registration that lets GameServices find both services. The constructor's steps depend on each
// other, since the adapter needs the store and db can only be looked up once the batch is loaded.
struct Services {
    std::unique_ptr<Engine::PreferenceStore> store;
    std::shared_ptr<Persistence::IPersistencyService> db;

    Services() {
        std::string pattern =
            (std::filesystem::temp_directory_path() / "tessara-fuzz-savegame-XXXXXX").string();
        // mkdtemp replaces the six X characters in place, so the pattern has to be a writable
        // string; afterwards it holds the name of the new directory, which the store's path is
        // built from.
        if (::mkdtemp(pattern.data()) == nullptr) {
            std::abort();
        }
        store = std::make_unique<Engine::PreferenceStore>(std::filesystem::path(pattern) / "prefs");
        auto service = std::make_shared<Persistence::PersistencyService>(
            std::vector<Persistence::PersistencyService::AdapterPtr>{
                std::make_shared<Persistence::Adapters::PlayerPrefsAdapter>(*store, false, "")});
        Check(ServiceLocator::Instance().LoadServices(
            ServiceBatch().Add<Persistence::IPersistencyService>(service).Add<DataProvider>(
                std::make_shared<DataProvider>())));
        db = GameServices::DB();
    }
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static const bool quiet = [] {
        Engine::Debug::SetConsoleEnabled(false);
        return true;
    }();
    (void)quiet;
    // Built on the first input and kept for all later ones, so the stored text is the state that
    // carries over and has to be overwritten each time.
    static Services services;
    // The explicit size keeps NUL bytes inside the text; an empty input stores an empty text.
    const std::string text(reinterpret_cast<const char*>(data), size);
    services.db->SetString("savegame", text, false);

    // LoadGame alone: a record or nothing, never an escape.
    (void)GameServices::DataProvider()->LoadGame();

    // New contexts for each input, so entities made from an earlier savegame cannot disturb the
    // count below.
    Contexts contexts;
    InitializePlayerSystem system(contexts);
    system.Initialize();
    PlayerContext& player = contexts.player();
    // Holds for unreadable text too: a bad savegame may neither lose the profile nor produce a
    // second one.
    Check(player.GetGroup(PlayerMatcher::PlayerData()).count() == 1);
    PlayerEntity* profile = player.playerDataEntity();
    Check(profile != nullptr && profile->hasLevelScores() && profile->hasPlayedLevels() &&
          profile->hasTheme());
    // No saved levels is a valid outcome and skips the loop. An entity that is marked as a saved
    // level must be complete and must be separate from the profile entity.
    for (PlayerEntity* saved : player.GetEntities(PlayerMatcher::SavedLevel())) {
        Check(saved->savedLevel().sessionData != nullptr && saved->hasPieceConfig() &&
              saved->hasPredefinedTray() && saved->hasScore() && !saved->isPlayerData());
    }
    return 0;
}
