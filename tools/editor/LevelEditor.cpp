/*
 * Runs the level editor's scene: it owns one grid editor for pieces and one for levels, converts
 * between their cells and the configuration records, and switches between editing and a play test.
 * Start reads the palettes and makes both grid editors, which the create and load methods use
 * without a check, so these must not be called earlier. isLoaded_ tells whether a play test is on;
 * StartPlayTest and StopPlayTest set it last, once everything else is switched over. The object in
 * game_ outlives a play test, so the next one does not prepare the game again.
 */
#include "tools/editor/LevelEditor.h"

#include <exception>
#include <utility>

#include <nlohmann/json.hpp>

#include "engine/Camera.h"
#include "engine/Debug.h"
#include "engine/Input/KeyCode.h"
#include "engine/Input/Keyboard.h"
#include "engine/Resources.h"
#include "engine/Scene.h"
#include "framework/core/Services/Base/ServiceBatch.h"
#include "framework/core/Services/Base/ServiceLocator.h"
#include "game/app/GameController.h"
#include "game/model/Contexts.h"
#include "game/model/Game/GameContext.h"
#include "game/rules/Config/ConfigManager.h"
#include "game/rules/Constants.h"
#include "game/rules/InputController.h"
#include "game/rules/Services/DataProvider.h"
#include "game/rules/Services/ThemeDataService.h"
#include "game/view/CameraController.h"
#include "game/view/ObjectPool.h"
#include "tools/editor/DocumentStore.h"
#include "tools/editor/LevelDocuments.h"
#include "tools/editor/LevelEditorMainMenu.h"
#include "tools/editor/LevelEditorMenu.h"
#include "tools/editor/PlayTestDataProvider.h"
#include "tools/editor/UIManager.h"

namespace Corvane::Tessara::LevelEditor {

namespace {

using Grid::Element;
using Grid::GridObject;
using ServiceBatch = Corvane::Framework::Core::Services::Base::ServiceBatch;
using ServiceLocator = Corvane::Framework::Core::Services::Base::ServiceLocator;

constexpr const char* kBlocks = "Blocks";
constexpr const char* kTiles = "Tiles";
constexpr const char* kLevelEditorMember = "LevelEditor";
constexpr const char* kVisualPath = "visualPath";
constexpr const char* kGameObjectName = "Game";
constexpr float kPlayTestCameraSize = 14.0f;
constexpr Engine::Vector3 kPlayTestCameraPosition{0.0f, 0.0f, -10.0f};

// Points to the editor that woke last and does not own it. OnDestroy and the destructor clear it
// only while it still points to the object that is going, so an older editor cannot wipe out the
// pointer to a newer one.
LevelEditor* instance = nullptr;

bool AltHeld() {
    return Engine::Keyboard::alt();
}

// Carries over the cell, the id and the colour in the order of the list; the scene object stays
// unset.
std::vector<GridObject> ObjectsOf(const std::vector<PieceConfigBlock>& blocks) {
    std::vector<GridObject> objects;
    objects.reserve(blocks.size());
    for (const PieceConfigBlock& block : blocks) {
        GridObject object;
        object.id = block.type;
        object.position = block.position;
        object.color = block.color;
        objects.push_back(std::move(object));
    }
    return objects;
}

}  // namespace

LevelEditor::~LevelEditor() {
    if (instance == this) {
        instance = nullptr;
    }
}

LevelEditor* LevelEditor::Instance() {
    return instance;
}

void LevelEditor::Awake() {
    instance = this;
}

void LevelEditor::OnDestroy() {
    // The grid editors take their objects down while the scene still runs.
    pieceEditor_.reset();
    levelEditor_.reset();
    if (instance == this) {
        instance = nullptr;
    }
}

// Reads one kind of element from a configuration resource. A file that is missing or cannot be
// parsed costs only its own elements: the error is logged and an empty list returned, so Start
// carries on with the other file.
std::vector<Element> LevelEditor::ReadPalette(const std::string& resourcePath, const std::string& category) {
    std::vector<Element> elements;
    LevelDocuments::Json file;
    try {
        file = LevelDocuments::ParseObjectResource(resourcePath);
    } catch (const std::exception& e) {
        Engine::Debug::LogError("The editor's palette has nothing of " + resourcePath + ": " + e.what());
        return elements;
    }
    for (const auto& [id, entry] : file.items()) {
        // An entry without the member is simply not meant for the palette and is passed over in
        // silence, whereas one with the member but no usable path is reported below.
        if (!entry.is_object() || !entry.contains(kLevelEditorMember)) {
            continue;
        }
        const LevelDocuments::Json& editor = entry[kLevelEditorMember];
        // The order of the tests matters: the path may be looked up only after contains has found
        // it, as operator[] on a const value must not meet a missing member.
        if (!editor.is_object() || !editor.contains(kVisualPath) || !editor[kVisualPath].is_string()) {
            Engine::Debug::LogWarning("The palette entry " + id + " of " + resourcePath +
                                      " has no \"visualPath\" text under \"LevelEditor\": it is left out");
            continue;
        }
        Element element;
        element.category = category;
        element.id = id;
        element.visual = editor[kVisualPath].get<std::string>();
        elements.push_back(std::move(element));
    }
    return elements;
}

void LevelEditor::Start() {
    if (UIManager* manager = uiManager.Get()) {
        manager->Show<LevelEditorMainMenu>();
    } else {
        Engine::Debug::LogError("The level editor has no UI manager: its menus cannot be shown");
    }
    const std::vector<Element> blocks = ReadPalette(Constants::ResourceKeys::BLOCK_DATA_CONFIG, kBlocks);
    pieceEditor_ = std::make_unique<GridEditor>(blocks);
    // The piece editor offers blocks alone; the level editor gets a copy of the same list with the
    // tiles added after them.
    std::vector<Element> levelPalette = blocks;
    const std::vector<Element> tiles = ReadPalette(Constants::ResourceKeys::TILE_DATA_CONFIG, kTiles);
    levelPalette.insert(levelPalette.end(), tiles.begin(), tiles.end());
    levelEditor_ = std::make_unique<GridEditor>(levelPalette);
    // Both views stay hidden until a grid is created or loaded.
    levelEditor_->SetViewActive(false);
    pieceEditor_->SetViewActive(false);
    pieceWeights_ = std::make_unique<PieceWeights>();
    ObjectPool::GetInstance().Init(transform());
    dataProvider_ = std::make_shared<DataProvider>();
    // This provider is not handed to the service locator here, so its Awake and Start are called
    // by hand, in that order.
    dataProvider_->Awake();
    dataProvider_->Start();
}

void LevelEditor::Update() {
    if (!AltHeld()) {
        return;
    }
    if (!isLoaded_ && Engine::Keyboard::GetKeyDown(Engine::KeyCode::A)) {
        StartPlayTest();
    }
    // Tested after the start above, which may just have set isLoaded_: with A and S going down in
    // the same frame, the play test starts and stops at once, before its load command has run.
    if (isLoaded_ && Engine::Keyboard::GetKeyDown(Engine::KeyCode::S)) {
        StopPlayTest();
    }
}

// Switches from editing to playing the level named in the open menu. The checks that can refuse
// come before the first change, so a refused start leaves the editor as it was.
void LevelEditor::StartPlayTest() {
    if (isLoaded_) {
        return;
    }
    UIManager* manager = uiManager.Get();
    LevelEditorMenu* menu =
        manager ? manager->gameObject()->GetComponentInChildren<LevelEditorMenu>() : nullptr;
    if (menu == nullptr) {
        Engine::Debug::LogWarning("Open the level editor menu to play its level");
        return;
    }
    const std::string levelId = menu->GetLevelId();
    // The id becomes part of a resource path in the next step, so it is checked before the path is
    // made.
    if (!DocumentStore::IsPlainId(levelId)) {
        Engine::Debug::LogWarning("The level id \"" + levelId +
                                  "\" is not a plain name (letters, digits, '_' and '-'): nothing is played");
        return;
    }
    if (!Engine::Resources::LoadText(DocumentStore::LevelResourcePath(levelId))) {
        return;
    }
    // An earlier play test may have left this level's configuration loaded; unloading it keeps the
    // old state from being played in place of the file as it now stands.
    if (ConfigManager::IsConfigEntityLoaded(levelId)) {
        ConfigManager::UnloadEntity(levelId);
    }
    // PrepareGame sets game_, so a later play test finds it and adds no second pair of
    // controllers.
    if (!game_) {
        PrepareGame();
    }
    // The command carries the id alone: the cells now on the grid are not handed to the game.
    Contexts::sharedInstance().game().CreateEntity()->AddLoadLevelCommand(levelId);
    if (Engine::Camera* camera = Engine::Camera::main()) {
        camera->orthographicSize(kPlayTestCameraSize);
        camera->transform()->position(kPlayTestCameraPosition);
    }
    if (levelEditor_) {
        levelEditor_->SetViewActive(false);
    }
    if (pieceEditor_) {
        pieceEditor_->SetViewActive(false);
    }
    if (manager != nullptr) {
        manager->gameObject()->SetActive(false);
    }
    isLoaded_ = true;
}

void LevelEditor::PrepareGame() {
    // Only what is not registered yet: in a process whose game has started, its own services stay.
    ServiceLocator& locator = ServiceLocator::Instance();
    // What is missing is gathered first and loaded in one call. A failure, whether reported as
    // false or thrown, is logged, and the preparation goes on.
    ServiceBatch services;
    if (!locator.HasService<DataProvider>()) {
        services.Add<DataProvider>(std::make_shared<PlayTestDataProvider>());
    }
    if (!locator.HasService<ThemeDataService>()) {
        services.Add<ThemeDataService>(std::make_shared<ThemeDataService>());
    }
    if (services.Size() > 0) {
        try {
            if (!locator.LoadServices(services)) {
                Engine::Debug::LogError("The play test's services did not start");
            }
        } catch (const std::exception& e) {
            Engine::Debug::LogError(std::string("The play test's services did not start: ") + e.what());
        }
    }

    Engine::GameObject* game = Engine::Scene::CreateObject(kGameObjectName);
    game_ = game;
    game->AddComponent<GameController>();
    game->AddComponent<InputController>();

    GameContext& gameContext = Contexts::sharedInstance().game();
    // An existing camera entity is kept. A new one gets its position even when the scene has no
    // main camera, but then goes without the camera component.
    if (!gameContext.hasCamera()) {
        GameEntity* camera = gameContext.CreateEntity();
        if (Engine::Camera* mainCamera = Engine::Camera::main()) {
            mainCamera->gameObject()->AddComponent<CameraController>()->Init(*camera);
            camera->AddCamera(TransformRef(mainCamera->transform()));
        } else {
            Engine::Debug::LogError("The editor scene has no main camera: the camera entity has no camera");
        }
        camera->AddPosition(kPlayTestCameraPosition);
    }
}

void LevelEditor::StopPlayTest() {
    if (!isLoaded_) {
        return;
    }
    GameContext& gameContext = Contexts::sharedInstance().game();
    // The entities are gathered before any of them is marked, so the groups are no longer being
    // walked when the flags change. One that matches two groups is listed twice, which merely sets
    // its flag to true again.
    std::vector<GameEntity*> doomed;
    for (const Ecs::Matcher* matcher : {&GameMatcher::Block(), &GameMatcher::Piece(), &GameMatcher::Tile()}) {
        for (GameEntity* entity : gameContext.GetEntities(*matcher)) {
            doomed.push_back(entity);
        }
    }
    if (gameContext.isBoard()) {
        doomed.push_back(gameContext.boardEntity());
    }
    if (gameContext.isPieceTray()) {
        doomed.push_back(gameContext.pieceTrayEntity());
    }
    for (GameEntity* entity : doomed) {
        // This only sets a flag and leaves the removal to the code that acts on it, unlike the
        // load commands below, which are destroyed on the spot.
        entity->isDestroyed(true);
    }
    // A load asked for in this very frame has not run yet: it would build a board while the
    // editor is back, so it goes now.
    for (GameEntity* command : gameContext.GetEntities(GameMatcher::LoadLevelCommand())) {
        command->Destroy();
    }
    if (gameContext.hasGameSession()) {
        // The session is removed as well, so that the next play test does not find the old one.
        gameContext.RemoveGameSession();
    }
    // Only the level editor's view comes back, since a play test is started from the level's menu;
    // the piece editor's view stays hidden.
    if (levelEditor_) {
        levelEditor_->SetViewActive(true);
    }
    if (UIManager* manager = uiManager.Get()) {
        manager->gameObject()->SetActive(true);
    }
    isLoaded_ = false;
}

void LevelEditor::CreateLevelEditor(int x, int y) {
    levelEditor_->Create(IntVector2(x, y));
    levelEditor_->SetViewActive(true);
}

void LevelEditor::CreatePieceEditor(int x, int y) {
    pieceEditor_->Create(IntVector2(x, y));
    pieceEditor_->SetViewActive(true);
}

// Takes the blocks of a grid and leaves out elements of other categories. GetTileData does the
// same for tiles, so calling both on one level grid splits it into two records of the same size.
PieceConfigComponent LevelEditor::GetPieceData(const GridEditor& editor) const {
    PieceConfigComponent cfg;
    cfg.size = editor.GetGridSize();
    for (const GridObject& object : editor.GetGridObjects()) {
        if (editor.GetElementCategory(object.id) == kBlocks) {
            cfg.blocks.push_back(PieceConfigBlock{object.id, object.position, object.color});
        }
    }
    return cfg;
}

TileConfigComponent LevelEditor::GetTileData(const GridEditor& editor) const {
    TileConfigComponent cfg;
    cfg.size = editor.GetGridSize();
    for (const GridObject& object : editor.GetGridObjects()) {
        if (editor.GetElementCategory(object.id) == kTiles) {
            // Tiles are written with colour 0 whatever index the object holds; only blocks keep
            // theirs.
            cfg.tiles.push_back(PieceConfigBlock{object.id, object.position, 0});
        }
    }
    return cfg;
}

void LevelEditor::LoadPieceData(GridEditor& editor, const PieceConfigComponent& cfg) {
    editor.LoadGrid(cfg.size, ObjectsOf(cfg.blocks));
    editor.SetViewActive(true);
}

void LevelEditor::LoadLevelData(const PieceConfigComponent& pieceCfg, const TileConfigComponent& tileCfg,
                                const PieceWeightsComponent* /*weights*/) {
    // Undoes the split made on saving: blocks and tiles become one list again, blocks first.
    std::vector<GridObject> objects = ObjectsOf(pieceCfg.blocks);
    std::vector<GridObject> tiles = ObjectsOf(tileCfg.tiles);
    objects.insert(objects.end(), std::make_move_iterator(tiles.begin()),
                   std::make_move_iterator(tiles.end()));
    // The grid takes its size from the piece record and the tile record's size is not read; the
    // two agree when both were taken from the same grid.
    levelEditor_->LoadGrid(pieceCfg.size, objects);
    levelEditor_->SetViewActive(true);
}

}  // namespace Corvane::Tessara::LevelEditor
