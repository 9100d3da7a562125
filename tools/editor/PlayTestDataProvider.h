#pragma once

#include <memory>

#include "game/rules/Services/DataProvider.h"

namespace Corvane::Tessara::LevelEditor {

// The data service of the editor's play tests, registered under DataProvider: there is never a
// saved game to resume and nothing is saved, so a play test starts a fresh profile and leaves the
// player's saved game alone. It loads no configuration either: the editor's own data provider has
// loaded the files when the editor started.
class PlayTestDataProvider final : public DataProvider {
public:
    void Start() override {}
    void SaveGame() override {}
    std::shared_ptr<SaveData> LoadGame() override { return nullptr; }
};

}  // namespace Corvane::Tessara::LevelEditor
