// The editor's shell and its menus on the editor's own scene: start-up, the menu switching, the
// level menu (create, save, its panels) and the piece menu (list, load, delete, save).
#include "tools/editor/LevelEditor.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <optional>
#include <string>
#include <vector>

#include "engine/Scene.h"
#include "engine/UI/LabelBase.h"
#include "game/rules/Config/ConfigManager.h"
#include "tests/tools/editor/EditorHarness.h"
#include "tools/editor/DocumentStore.h"
#include "tools/editor/LevelDocuments.h"
#include "tools/editor/LevelEditorMainMenu.h"
#include "tools/editor/LevelEditorMenu.h"
#include "tools/editor/LevelEditorScene.h"
#include "tools/editor/PieceEditorMenu.h"
#include "tools/editor/PieceListItem.h"
#include "tools/editor/UIManager.h"

namespace {

namespace fs = std::filesystem;
using namespace Corvane::Tessara::LevelEditor;
using EditorTestSupport::EditorTest;
using Grid::GridEditor;

// Binary mode keeps line endings as they are on disk, so results can be compared byte for byte
// with rendered text. A file that cannot be opened reads as an empty string, which a later JSON
// parse rejects.
std::string Read(const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// A missing grid or a grid without a container counts as hidden. A false result alone therefore
// does not prove that the grid exists, which is why some tests assert the pointer separately.
bool Shown(const GridEditor* grid) {
    return grid && grid->gridContainer() && grid->gridContainer()->gameObject()->activeSelf();
}

// The fallback text turns a missing label into a readable mismatch in the test output instead of a
// null dereference.
std::string Label(const Engine::Ref<Engine::Button>& button) {
    auto* label = button->gameObject()->GetComponentInChildren<Engine::LabelBase>(true);
    return label ? label->text() : std::string("<no label>");
}

// Gives the top-level keys in the document's own iteration order, which lets tests compare order
// as well as content.
std::vector<std::string> Keys(const LevelDocuments::Json& document) {
    std::vector<std::string> keys;
    for (const auto& [key, value] : document.items()) {
        keys.push_back(key);
    }
    return keys;
}

// Starts the whole editor scene for each test and keeps its objects and shell at hand. Tests then
// act through buttons and fields, or call the shell directly when the user interface is not what
// they check.
class ShellTest : public EditorTest {
protected:
    // The order matters: the shell instance is fetched once the scene has started, the frames run
    // so that buttons have handlers, and the log is cleared last. Log counts in a test thus begin
    // at zero and cover its own actions.
    void SetUp() override {
        objects = editor.Start();
        shell = LevelEditor::Instance();
        editor.Step(2);        // the main menu binds its buttons on its first frame
        editor.log().Clear();  // the palette views' own start-up lines
    }

    // Shows a menu through the main menu's button and lets it start.
    void Open(const Engine::Ref<Engine::Button>& button) {
        // The main menu's buttons toggle, so calling this again with the same button closes the
        // menu it had opened.
        button->onClick().Invoke();
        editor.Step(2);
    }

    LevelEditorScene::Objects objects;
    // Not owned by the fixture; it is null until SetUp has run.
    LevelEditor* shell = nullptr;
};

TEST_F(ShellTest, StartUpShowsTheMainMenuBuildsBothPalettesAndLoadsTheConfiguration) {
    ASSERT_NE(shell, nullptr);
    EXPECT_TRUE(objects.uiManager->IsMenuActive<LevelEditorMainMenu>());
    EXPECT_FALSE(objects.uiManager->IsMenuActive<LevelEditorMenu>());
    EXPECT_FALSE(objects.uiManager->IsMenuActive<PieceEditorMenu>());
    EXPECT_FALSE(Shown(shell->levelEditor()));
    EXPECT_FALSE(Shown(shell->pieceEditor()));
    // The weights object exists from the start, with no entries, before any level has been loaded.
    ASSERT_NE(shell->pieceWeights(), nullptr);
    EXPECT_TRUE(shell->pieceWeights()->pieceWeights.empty());

    // Flattens an element to "category id visual", so one vector comparison covers the content and
    // the order of a palette.
    auto palette = [](const GridEditor& grid) {
        std::vector<std::string> entries;
        for (const auto& [id, element] : grid.elements()) {
            entries.push_back(element.category + " " + id + " " + element.visual);
        }
        return entries;
    };
    // The piece grid offers blocks alone, while the level grid offers the same block plus the
    // tile.
    EXPECT_EQ(palette(*shell->pieceEditor()),
              std::vector<std::string>{"Blocks normal_block LevelEditor@Block"});
    EXPECT_EQ(palette(*shell->levelEditor()),
              (std::vector<std::string>{"Blocks normal_block LevelEditor@Block",
                                        "Tiles normal_tile LevelEditor@Tile"}));
    // The private data provider loaded the game's configuration files.
    for (const char* id : {"board", "normal_block", "normal_tile", "piece_1", "ads_cfg", "tutorial"}) {
        EXPECT_TRUE(ConfigManager::IsConfigEntityLoaded(id)) << id;
    }
    EXPECT_EQ(editor.log().Count(Engine::LogType::Error), 0u);
}

TEST_F(ShellTest, ThePaletteTakesOnlyEntriesWithAVisualPath) {
    const fs::path file = editor.resources() / "Data/Custom.json";
    // The stream is a temporary that is destroyed at the end of this statement, so the file is
    // flushed and closed before the palette is read.
    std::ofstream(file) << R"({
        "first": {"Health": {"value": 1}, "LevelEditor": {"visualPath": "LevelEditor@Block"}},
        "plain": {"Health": {"value": 1}},
        "broken": {"LevelEditor": {"visual": "LevelEditor@Block"}},
        "last": {"LevelEditor": {"visualPath": "Other@Thing"}}
    })";
    // The path is given without its extension, and the category comes from the second argument,
    // not from the file. Of the four entries, two have a visualPath and become elements in file
    // order; the other two are left out, with one warning between them.
    const std::vector<Grid::Element> elements = LevelEditor::ReadPalette("Data/Custom", "Tiles");
    ASSERT_EQ(elements.size(), 2u);
    EXPECT_EQ(elements[0].id, "first");
    EXPECT_EQ(elements[1].id, "last");
    EXPECT_EQ(elements[1].visual, "Other@Thing");
    EXPECT_EQ(elements[1].category, "Tiles");
    EXPECT_EQ(editor.log().Count(Engine::LogType::Warning), 1u);
    // A file that does not exist gives an empty palette and one error, where a bad entry gives a
    // warning.
    EXPECT_TRUE(LevelEditor::ReadPalette("Data/Missing", "Tiles").empty());
    EXPECT_EQ(editor.log().Count(Engine::LogType::Error), 1u);
}

// Walks through opening one menu, switching directly to the other and closing that by its own
// button. The grids are checked along with the menus, since a menu that closes without hiding its
// grid would leave both grids on screen.
TEST_F(ShellTest, TheMainMenuTogglesTheTwoMenusAndTheirGrids) {
    UIManager& ui = *objects.uiManager;
    Open(objects.mainMenu->levelEditorButton);
    EXPECT_TRUE(ui.IsMenuActive<LevelEditorMenu>());
    EXPECT_TRUE(Shown(shell->levelEditor()));
    EXPECT_FALSE(Shown(shell->pieceEditor()));

    Open(objects.mainMenu->pieceEditorButton);  // replaces the level menu
    EXPECT_FALSE(ui.IsMenuActive<LevelEditorMenu>());
    EXPECT_TRUE(ui.IsMenuActive<PieceEditorMenu>());
    EXPECT_FALSE(Shown(shell->levelEditor()));
    EXPECT_TRUE(Shown(shell->pieceEditor()));

    Open(objects.mainMenu->pieceEditorButton);  // and closes it again
    EXPECT_FALSE(ui.IsMenuActive<PieceEditorMenu>());
    EXPECT_FALSE(Shown(shell->pieceEditor()));
    EXPECT_TRUE(ui.IsMenuActive<LevelEditorMainMenu>());  // the overlay stays
}

// The program's first screen: the shell starts as always (main menu, hidden grids), and in the
// same frame the level menu comes up with an empty grid of its fields' size.
TEST_F(EditorTest, TheProgramOpensOnTheLevelMenuWithItsGridInTheFirstFrame) {
    // Builds the scene by hand on the plain fixture. ShellTest would already have run two frames
    // in its SetUp, and the state after the very first frame could no longer be seen.
    const LevelEditorScene::Objects objects = LevelEditorScene::Build();
    LevelEditorScene::OpenOnLevelEditor(objects);
    // A single frame has to be enough for the start-up and the opening of the level menu; the
    // checks below depend on nothing later.
    editor.Step(1);
    LevelEditor* shell = LevelEditor::Instance();
    ASSERT_NE(shell, nullptr);
    ASSERT_NE(shell->levelEditor(), nullptr);
    UIManager& ui = *objects.uiManager;
    EXPECT_TRUE(ui.IsMenuActive<LevelEditorMainMenu>());
    EXPECT_TRUE(ui.IsMenuActive<LevelEditorMenu>());
    // Two menus are shown at once, yet the active one is the level menu: the main menu is an
    // overlay and does not take that place.
    EXPECT_EQ(ui.activeMenu(), objects.levelMenu);
    EXPECT_FALSE(ui.IsMenuActive<PieceEditorMenu>());
    EXPECT_TRUE(Shown(shell->levelEditor()));
    // Nobody has typed anything or pressed create, so 10 by 10 comes from the initial state of the
    // size fields.
    EXPECT_EQ(shell->levelEditor()->GetGridSize(), IntVector2(10, 10));
    EXPECT_FALSE(Shown(shell->pieceEditor()));
    EXPECT_EQ(objects.levelMenu->GetLevelId(), "");
    EXPECT_EQ(Engine::Scene::Find("LevelEditorOpening"), nullptr) << "the opening stays after its frame";
    EXPECT_EQ(editor.log().Count(Engine::LogType::Error), 0u);

    // From there the editor works as when the menu was chosen: the main menu's button closes it.
    editor.Step(2);
    // The same button would open the menu if the manager did not know it was up. That it closes
    // the menu shows that the opening went through the normal menu state.
    objects.mainMenu->levelEditorButton->onClick().Invoke();
    editor.Step(1);
    EXPECT_FALSE(ui.IsMenuActive<LevelEditorMenu>());
    EXPECT_FALSE(Shown(shell->levelEditor()));
    EXPECT_TRUE(ui.IsMenuActive<LevelEditorMainMenu>());
}

TEST_F(ShellTest, TheLevelMenuCreatesGridsOfZeroToSixtyFourFromItsFields) {
    Open(objects.mainMenu->levelEditorButton);
    LevelEditorMenu& menu = *objects.levelMenu;
    struct Case {
        const char* x;
        const char* y;
        // The size the grid should get, or empty when the input must be refused.
        std::optional<IntVector2> made;
    };
    // Both limits are inclusive and hold for each side by itself: 0 and 64 pass, -1 and 65 do not.
    // The remaining refusals are text, an empty field, a number too large for a 32-bit integer and
    // a fraction, which must not be cut down to 2.
    const Case cases[] = {
        {"7", "10", IntVector2(7, 10)}, {"0", "0", IntVector2(0, 0)},
        {"64", "1", IntVector2(64, 1)}, {"abc", "3", std::nullopt},
        {"3", "", std::nullopt},        {"65", "3", std::nullopt},
        {"3", "-1", std::nullopt},      {"99999999999", "2", std::nullopt},
        {"2.5", "2", std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.x) + " x " + c.y);
        // Sets a known 1 by 1 grid before each case, a size that no accepted case asks for. A
        // refused input can then be recognised by the grid still being 1 by 1. The log is cleared
        // afterwards so that just the click is counted.
        shell->CreateLevelEditor(1, 1);
        editor.log().Clear();
        menu.levelIdField->text("level_1");
        menu.xField->text(c.x);
        menu.yField->text(c.y);
        menu.createButton->onClick().Invoke();
        EXPECT_EQ(menu.GetLevelId(), "");  // cleared before the fields are read
        // For "7" and "10" this expects 7 by 10; for "65" and "3" there is no made size, so the 1
        // by 1 grid must have survived.
        EXPECT_EQ(shell->levelEditor()->GetGridSize(), c.made.value_or(IntVector2(1, 1)));
        // A refused pair of fields gives a single warning, and an accepted pair gives none.
        EXPECT_EQ(editor.log().Count(Engine::LogType::Warning), c.made ? 0u : 1u);
        EXPECT_TRUE(Shown(shell->levelEditor()));
    }
}

TEST_F(ShellTest, SavingALevelWritesItsDocumentAsTheLevelsFile) {
    Open(objects.mainMenu->levelEditorButton);
    LevelEditorMenu& menu = *objects.levelMenu;
    shell->CreateLevelEditor(3, 2);
    GridEditor& grid = *shell->levelEditor();
    // The objects are added out of order and with the tile in between. The saved blocks must come
    // out by x and then y, so (0,1) precedes (2,0) although it was added last, and the tile goes
    // to its own list.
    grid.add(IntVector2(2, 0), "normal_block", 0);
    grid.add(IntVector2(1, 1), "normal_tile", 0);
    grid.add(IntVector2(0, 1), "normal_block", 4);
    menu.levelIdField->text("level_a");
    // Calls the handler directly instead of through the button because its return value, the
    // document's text, is needed for comparison.
    const std::string text = menu.OnSaveButtonClicked();

    PieceConfigComponent blocks;
    blocks.blocks = {PieceConfigBlock{"normal_block", IntVector2(0, 1), 4},
                     PieceConfigBlock{"normal_block", IntVector2(2, 0), 0}};
    blocks.size = IntVector2(3, 2);
    TileConfigComponent tiles;
    tiles.tiles = {PieceConfigBlock{"normal_tile", IntVector2(1, 1), 0}};
    tiles.size = IntVector2(3, 2);
    // Together with the next check this ties three things to the same bytes: the text returned,
    // the document built from the expected records, and the file on disk.
    EXPECT_EQ(text, LevelDocuments::Render(LevelDocuments::Level("level_a", blocks, tiles, std::nullopt)));
    EXPECT_EQ(Read(editor.resources() / "Data/Levels/level_a.json"), text);
    EXPECT_TRUE(editor.log().Contains(Engine::LogType::Log,
                                      "Saved " + (editor.resources() / "Data/Levels/level_a.json").string()));

    // Ids that would leave the levels' folder, and the empty id, are refused.
    for (const char* id : {"../../level_a", "", "sub/level"}) {
        SCOPED_TRACE(id);
        editor.log().Clear();
        menu.levelIdField->text(id);
        // A refused id stops the writing, not the rendering: the handler still returns a whole
        // document under the id as typed, and the refusal shows up as a warning.
        const LevelDocuments::Json document = LevelDocuments::Json::parse(menu.OnSaveButtonClicked());
        EXPECT_EQ(Keys(document), std::vector<std::string>{id});
        EXPECT_TRUE(editor.log().Contains(Engine::LogType::Warning, "is not a plain name"));
    }
    EXPECT_FALSE(fs::exists(editor.resources().parent_path() / "level_a.json"));
    // Joined with the extension, the empty id would name a file called ".json" in the levels'
    // folder.
    EXPECT_FALSE(fs::exists(editor.resources() / "Data/Levels/.json"));
}

// The grid's objects as the game's records, and back: blocks and tiles split by category, in the
// grid's order, tiles always of colour 0.
TEST_F(ShellTest, GridsTurnIntoTheGamesRecordsAndBack) {
    // The blocks are listed with the larger x first. They come back as (0,1) and then (2,0), which
    // shows that the order is the grid's and not that of the loaded records.
    PieceConfigComponent blocks;
    blocks.blocks = {PieceConfigBlock{"normal_block", IntVector2(2, 0), 3},
                     PieceConfigBlock{"normal_block", IntVector2(0, 1), 1}};
    blocks.size = IntVector2(3, 2);
    TileConfigComponent tiles;
    // Colour 5 goes in and 0 comes out below, since the colour of a tile does not survive the trip
    // through the grid.
    tiles.tiles = {PieceConfigBlock{"normal_tile", IntVector2(1, 1), 5}};
    tiles.size = IntVector2(9, 9);  // a level's grid takes the size of its blocks
    // The null weights stand for a level that has none; loading must cope with that and also bring
    // up the grid.
    shell->LoadLevelData(blocks, tiles, nullptr);
    const GridEditor& grid = *shell->levelEditor();
    EXPECT_TRUE(Shown(&grid));
    EXPECT_EQ(grid.GetGridSize(), IntVector2(3, 2));
    EXPECT_EQ(LevelDocuments::PieceLayout(shell->GetPieceData(grid)).dump(),
              R"({"blocks":[{"type":"normal_block","position":{"x":0,"y":1},"color":1},)"
              R"({"type":"normal_block","position":{"x":2,"y":0},"color":3}],"size":{"x":3,"y":2}})");
    // The tile layout reports 3 by 2, not the 9 by 9 it was loaded with, because both layouts take
    // their size from the one grid.
    EXPECT_EQ(
        LevelDocuments::TileLayout(shell->GetTileData(grid)).dump(),
        R"({"tiles":[{"type":"normal_tile","position":{"x":1,"y":1},"color":0}],"size":{"x":3,"y":2}})");

    // A grid of blocks only has an empty tile layout of its size.
    shell->LoadPieceData(*shell->pieceEditor(), blocks);
    EXPECT_TRUE(Shown(shell->pieceEditor()));
    EXPECT_EQ(LevelDocuments::TileLayout(shell->GetTileData(*shell->pieceEditor())).dump(),
              R"({"tiles":[],"size":{"x":3,"y":2}})");
    // The piece grid was loaded from the same block records, so both must be there even though its
    // tile list is empty.
    EXPECT_EQ(shell->GetPieceData(*shell->pieceEditor()).blocks.size(), 2u);
}

// The editor edits no weights: saved over the level's file, a level keeps the file's weights; a
// new level has none.
TEST_F(ShellTest, SavingOverALevelsFileKeepsItsWeights) {
    const fs::path file = editor.resources() / "Data/Levels/default.json";
    // Indexing a parsed temporary would quietly add a null for a missing member. The assertion
    // after it makes sure real weights were found; without it, comparing null with null below
    // would prove nothing.
    const LevelDocuments::Json weights = LevelDocuments::Json::parse(Read(file))["default"]["PieceWeights"];
    ASSERT_TRUE(weights.is_object());
    Open(objects.mainMenu->levelEditorButton);
    LevelEditorMenu& menu = *objects.levelMenu;
    shell->CreateLevelEditor(4, 4);
    // "default" already has a file with weights, whereas "fresh" has none, so the first must keep
    // its weights and the second must get null.
    for (const char* id : {"default", "fresh"}) {
        SCOPED_TRACE(id);
        menu.levelIdField->text(id);
        (void)menu.OnSaveButtonClicked();
        const LevelDocuments::Json saved = LevelDocuments::Json::parse(
            Read(editor.resources() / "Data/Levels" / (std::string(id) + ".json")));
        // The member order is part of the format, and the weights member has to be there even when
        // it is null.
        EXPECT_EQ(Keys(saved[id]), (std::vector<std::string>{"PieceConfig", "TileConfig", "PieceWeights"}));
        // The size comes from the new 4 by 4 grid, which shows that the layout was replaced while
        // the weights were kept.
        EXPECT_EQ(saved[id]["PieceConfig"]["size"].dump(), R"({"x":4,"y":4})");
        EXPECT_EQ(saved[id]["PieceWeights"], std::string(id) == "default" ? weights : LevelDocuments::Json());
    }
}

// The two panels behave differently. The weights panel takes the place of the grid, while the add
// panel leaves the grid and hides the two neighbouring buttons instead. In both cases the button
// that opened the panel reads "Close" until it is pressed again.
TEST_F(ShellTest, TheLevelMenusPanelsToggleWithTheirLabels) {
    Open(objects.mainMenu->levelEditorButton);
    LevelEditorMenu& menu = *objects.levelMenu;
    EXPECT_FALSE(menu.pieceWeightsContainer->activeSelf());
    EXPECT_FALSE(menu.piecesContainer->activeSelf());

    menu.levelPiecesButton->onClick().Invoke();
    EXPECT_TRUE(menu.pieceWeightsContainer->activeSelf());
    // The grid has to go while this panel is open and return when it closes; the check after the
    // second click covers the return.
    EXPECT_FALSE(Shown(shell->levelEditor()));
    EXPECT_EQ(Label(menu.levelPiecesButton), "Close");
    menu.levelPiecesButton->onClick().Invoke();
    EXPECT_FALSE(menu.pieceWeightsContainer->activeSelf());
    EXPECT_TRUE(Shown(shell->levelEditor()));
    EXPECT_EQ(Label(menu.levelPiecesButton), "Level Pieces");

    menu.addPieceButton->onClick().Invoke();
    EXPECT_TRUE(menu.piecesContainer->activeSelf());
    // With these buttons hidden, the weights panel cannot be opened from here while the add panel
    // is up. Closing the panel must bring both back.
    EXPECT_FALSE(menu.levelPiecesButton->gameObject()->activeSelf());
    EXPECT_FALSE(menu.loadPieceWeightsButton->gameObject()->activeSelf());
    EXPECT_EQ(Label(menu.addPieceButton), "Close");
    menu.addPieceButton->onClick().Invoke();
    EXPECT_FALSE(menu.piecesContainer->activeSelf());
    EXPECT_TRUE(menu.levelPiecesButton->gameObject()->activeSelf());
    EXPECT_TRUE(menu.loadPieceWeightsButton->gameObject()->activeSelf());
    EXPECT_EQ(Label(menu.addPieceButton), "Add new");
    EXPECT_TRUE(Shown(shell->levelEditor()));  // the add panel leaves the grid alone

    // The load buttons are not wired: nothing happens.
    const std::string before = Read(editor.resources() / "Data/PieceConfig.json");
    menu.loadLevelButton->onClick().Invoke();
    menu.loadPieceWeightsButton->onClick().Invoke();
    EXPECT_EQ(Read(editor.resources() / "Data/PieceConfig.json"), before);
    // The sum also covers the toggling above, so none of the panel switches may log a warning or
    // an error either.
    EXPECT_EQ(editor.log().Count(Engine::LogType::Warning) + editor.log().Count(Engine::LogType::Error), 0u);
}

// Adds the opened piece menu to the running editor, along with helpers that read the rows as
// displayed and the piece file as stored. Comparing the two is how these tests notice a list that
// has gone stale.
class PieceMenuTest : public ShellTest {
protected:
    // The base set-up has to come first: it creates the scene objects whose button is pressed
    // here.
    void SetUp() override {
        ShellTest::SetUp();
        Open(objects.mainMenu->pieceEditorButton);
    }

    PieceEditorMenu& menu() { return *objects.pieceMenu; }
    // Reads the ids from the text on the rows, in the list's order, and not from the document. A
    // row without a PieceListItem would crash here, so the rows must be complete before this is
    // called.
    std::vector<std::string> RowIds() {
        std::vector<std::string> ids;
        for (Engine::GameObject* row : menu().pieceList->GetElements()) {
            ids.push_back(row->GetComponent<PieceListItem>()->idText->text());
        }
        return ids;
    }
    // Parses the file anew on each call, so the result reflects the latest save.
    LevelDocuments::Json PieceFile() {
        return LevelDocuments::Json::parse(Read(editor.resources() / "Data/PieceConfig.json"));
    }
};

TEST_F(PieceMenuTest, TheListShowsEveryPieceOfTheDocumentInOrder) {
    // The rows are already there while the panel is still closed, as the container check below
    // confirms.
    EXPECT_EQ(RowIds(), Keys(PieceFile()));
    // Fixes the number of pieces in the test data; without it, an empty list and an empty document
    // would also count as equal.
    EXPECT_EQ(RowIds().size(), 12u);
    EXPECT_FALSE(menu().pieceListContainer->activeSelf());

    menu().piecesButton->onClick().Invoke();  // open: the grid goes, the list is made afresh
    EXPECT_TRUE(menu().pieceListContainer->activeSelf());
    EXPECT_FALSE(Shown(shell->pieceEditor()));
    EXPECT_EQ(RowIds(), Keys(PieceFile()));
    menu().piecesButton->onClick().Invoke();  // and closed again
    EXPECT_FALSE(menu().pieceListContainer->activeSelf());
    EXPECT_TRUE(Shown(shell->pieceEditor()));
}

TEST_F(PieceMenuTest, ARowLoadsItsPieceIntoThePieceGrid) {
    menu().piecesButton->onClick().Invoke();
    // This is a copy of the row pointers, taken after the panel was opened, because opening it
    // makes the list afresh.
    const std::vector<Engine::GameObject*> rows = menu().pieceList->GetElements();
    // Row 7 is indexed next, so a shorter list has to end the test here.
    ASSERT_EQ(rows.size(), 12u);
    PieceListItem* item = rows[7]->GetComponent<PieceListItem>();
    // The id is copied before the click, since loading closes the list and the test should not
    // depend on the row afterwards.
    const std::string id = item->idText->text();
    item->loadButton->onClick().Invoke();

    EXPECT_EQ(menu().pieceIdField->text(), id);
    EXPECT_FALSE(menu().pieceListContainer->activeSelf());
    EXPECT_TRUE(Shown(shell->pieceEditor()));
    // The expected layout is read from the file without going through the grid, so the comparison
    // has an independent source.
    PieceConfigComponent expected = LevelDocuments::ReadPieceLayout(PieceFile()[id]["PieceConfig"]);
    // The grid gives its blocks by x, then y.
    std::stable_sort(expected.blocks.begin(), expected.blocks.end(),
                     [](const PieceConfigBlock& a, const PieceConfigBlock& b) {
                         // Compares x first and uses y for equal x: (0,2) comes before (1,0), and
                         // (1,0) before (1,1).
                         return a.position.x() != b.position.x() ? a.position.x() < b.position.x()
                                                                 : a.position.y() < b.position.y();
                     });
    const PieceConfigComponent loaded = shell->GetPieceData(*shell->pieceEditor());
    // Comparing the two as JSON checks type, position, color and size in one go, without needing
    // equality on the components.
    EXPECT_EQ(LevelDocuments::PieceLayout(loaded), LevelDocuments::PieceLayout(expected));
}

TEST_F(PieceMenuTest, DeleteRebuildsTheListAndLeavesTheDocument) {
    const std::string before = Read(editor.resources() / "Data/PieceConfig.json");
    menu().piecesButton->onClick().Invoke();
    Engine::GameObject* first = menu().pieceList->GetElements().front();
    // The click rebuilds the list from the document, and the document is unchanged. The row
    // therefore comes back, and the ids must match the full set of keys again.
    first->GetComponent<PieceListItem>()->deleteButton->onClick().Invoke();
    EXPECT_EQ(Read(editor.resources() / "Data/PieceConfig.json"), before);
    EXPECT_EQ(RowIds(), Keys(PieceFile()));
    // The rows were rebuilt from the pool: every button has one handler again.
    for (Engine::GameObject* row : menu().pieceList->GetElements()) {
        // Rows are reused, so handlers left from the previous use would add up: a second binding
        // without clearing would give a count of 2, and one click would run the action twice.
        EXPECT_EQ(row->GetComponent<PieceListItem>()->loadButton->onClick().listenerCount(), 1u);
        EXPECT_EQ(row->GetComponent<PieceListItem>()->deleteButton->onClick().listenerCount(), 1u);
    }
}

TEST_F(PieceMenuTest, SavingReplacesAPieceInPlaceOrAppendsIt) {
    // The order is taken before any save, as the reference for both the replaced and the appended
    // piece.
    const std::vector<std::string> order = Keys(PieceFile());
    // Goes through the fields and the create button, which leaves an empty 3 by 2 grid for the
    // first save.
    menu().xField->text("3");
    menu().yField->text("2");
    menu().createButton->onClick().Invoke();
    EXPECT_EQ(shell->pieceEditor()->GetGridSize(), IntVector2(3, 2));
    menu().pieceIdField->text("piece_3");
    // The returned text is the whole piece document, not just the saved piece, as the comparison
    // with the file shows.
    const std::string empty = menu().OnSaveButtonClicked();
    LevelDocuments::Json saved = PieceFile();
    EXPECT_EQ(LevelDocuments::Render(saved), empty);
    EXPECT_EQ(Keys(saved), order);  // replaced where it stood
    // The old blocks of piece_3 must be gone: the empty grid replaces the layout and is not merged
    // with it.
    EXPECT_EQ(saved["piece_3"].dump(), R"({"PieceConfig":{"blocks":[],"size":{"x":3,"y":2}}})");

    // Continues with the same 3 by 2 grid, now holding one block. Saving it under another id must
    // add a piece and leave the piece_3 saved before as it was.
    shell->pieceEditor()->add(IntVector2(1, 0), "normal_block", 0);
    menu().pieceIdField->text("piece_new");
    (void)menu().OnSaveButtonClicked();
    saved = PieceFile();
    std::vector<std::string> appended = order;
    appended.push_back("piece_new");
    EXPECT_EQ(Keys(saved), appended);
    // Also shows that the grid's content is read at the time of the save, since the block was
    // added after the previous one.
    EXPECT_EQ(saved["piece_new"]["PieceConfig"]["blocks"].size(), 1u);
    EXPECT_EQ(saved["piece_3"].dump(), R"({"PieceConfig":{"blocks":[],"size":{"x":3,"y":2}}})");
    // The list shows the new piece the next time it is opened.
    menu().piecesButton->onClick().Invoke();
    EXPECT_EQ(RowIds(), appended);
}

}  // namespace
