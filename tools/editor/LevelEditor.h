#pragma once

#include <memory>
#include <string>
#include <vector>

#include "engine/Behaviour.h"
#include "engine/GameObject.h"
#include "engine/Object.h"
#include "game/model/Config/ConfigComponents.h"
#include "game/model/Shared/SharedComponents.h"
#include "tools/editor/Grid/Element.h"
#include "tools/editor/Grid/GridEditor.h"
#include "tools/editor/PieceWeights.h"
#include "tools/editor/UIManager.h"

class DataProvider;

namespace Corvane::Tessara::LevelEditor {

// The level editor's shell, one per editor scene: it builds the two grid editors from the game's
// configuration files, converts their grids to the game's configuration records and back, and
// runs a play test of the edited level on the game's own rules.
//
// Start-up (when the engine starts the object, after the scene is built): the main menu is shown,
// the piece palette (every entry of "Data/BlockConfig" with a "LevelEditor" member, category
// "Blocks", visual = its "visualPath") and the level palette (those blocks, then the entries of
// "Data/TileConfig" as "Tiles") make the two grid editors, both grids are hidden, the weight table
// starts empty, the game's object pool keeps its views under this object, and a private data
// provider (not registered with the service locator) loads the game's configuration files.
//
// The play test, every frame, with Alt (left or right) held:
//   A, while no test runs: the level id of the open level editor menu; a plain id whose level file
//      "Data/Levels/<id>" exists has its loaded configuration dropped, then a load command for it
//      is created (the first time also the object "Game" with the game's controller and touch
//      input, the services the game's systems look for and the camera entity), the camera goes to
//      (0, 0, -10) with size 14, the grids and the editor's UI are hidden;
//   S, while a test runs: the blocks, pieces, tiles, board and tray are flagged Destroyed (and a
//      load still pending is dropped), the game session removed, the level grid and the UI shown.
// A is checked before S in the same frame. The object "Game" stays between play tests.
//
// What the game's systems need beside the level and that the editor scene lacks: a data service
// that has no saved game and saves nothing (PlayTestDataProvider), so every test starts a fresh
// profile and the player's saved game is never touched; the theme colours (ThemeDataService); the
// camera entity on the main camera. No persistence service is registered, so a play test counts
// no game index, runs no tutorial and writes no player key.
class LevelEditor final : public Engine::Behaviour {
public:
    using GridEditor = Grid::GridEditor;

    ~LevelEditor() override;

    // The shell of the scene; set when the engine creates the object.
    static LevelEditor* Instance();

    // Set in the scene: the editor's menu switcher, parent of every editor menu.
    Engine::Ref<UIManager> uiManager;

    GridEditor* pieceEditor() const { return pieceEditor_.get(); }
    GridEditor* levelEditor() const { return levelEditor_.get(); }
    PieceWeights* pieceWeights() const { return pieceWeights_.get(); }
    // The object "Game" once a play test made it.
    Engine::GameObject* game() const { return game_.Get(); }
    // Whether a play test runs.
    bool isLoaded() const { return isLoaded_; }

    // A new empty level grid of that size, shown; the piece grid likewise.
    void CreateLevelEditor(int x, int y);
    void CreatePieceEditor(int x, int y);
    // The editor's grid as the game's records: its size, and each placed object of category
    // "Blocks" (GetPieceData) or "Tiles" (GetTileData, colour 0) in the grid's order (by x, then y).
    PieceConfigComponent GetPieceData(const GridEditor& editor) const;
    TileConfigComponent GetTileData(const GridEditor& editor) const;
    // Loads a layout into the grid editor (its size, each block in list order) and shows it.
    void LoadPieceData(GridEditor& editor, const PieceConfigComponent& cfg);
    // Loads a level into the level grid: its blocks, then its tiles, on a grid of the blocks'
    // size; shown. The weights are not read.
    void LoadLevelData(const PieceConfigComponent& pieceCfg, const TileConfigComponent& tileCfg,
                       const PieceWeightsComponent* weights);

    // The two chords, as Update runs them.
    void StartPlayTest();
    void StopPlayTest();

    // The palette entries of a configuration file: each entry with a "LevelEditor" member, in file
    // order, with its "visualPath". A file that is missing or not a JSON object gives none (error
    // line); an entry whose "LevelEditor" member has no "visualPath" text is skipped (warning).
    static std::vector<Grid::Element> ReadPalette(const std::string& resourcePath,
                                                  const std::string& category);

protected:
    void Awake() override;
    void Start() override;
    void Update() override;
    void OnDestroy() override;

private:
    // The services, the object "Game" and the camera entity of the first play test.
    void PrepareGame();

    std::unique_ptr<GridEditor> pieceEditor_;
    std::unique_ptr<GridEditor> levelEditor_;
    std::unique_ptr<PieceWeights> pieceWeights_;
    std::shared_ptr<DataProvider> dataProvider_;
    Engine::Ref<Engine::GameObject> game_;
    bool isLoaded_ = false;
};

}  // namespace Corvane::Tessara::LevelEditor
