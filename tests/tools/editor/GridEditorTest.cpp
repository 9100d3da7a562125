/*
 * Checks the grid editor on a headless player, from making a grid and framing the camera to
 * adding, removing, loading and painting objects. The fixture builds an editor over the
 * four-element palette once the base fixture has its camera and sprites, and drops it before the
 * base tears down. The painting fixture adds a 5 x 5 grid and drives it with scripted touches, so
 * those changes arrive through the finger callback and not by direct calls. Results are read back
 * as text from the list of placed objects, from scene objects and from the captured log. Where
 * objects are destroyed, the tests step a frame before they look at the references.
 */
#include <gtest/gtest.h>

#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "engine/Camera.h"
#include "engine/Debug.h"
#include "engine/GameObject.h"
#include "engine/Input/TouchInjector.h"
#include "engine/Input/TouchState.h"
#include "engine/Math/Vector3.h"
#include "engine/Rendering/SpriteRenderer.h"
#include "engine/Scene.h"
#include "engine/Transform.h"
#include "engine/UI/Canvas.h"
#include "engine/UI/Image.h"
#include "engine/UI/RectTransform.h"
#include "game/rules/Util.h"
#include "tests/tools/editor/GridEditorTestSupport.h"
#include "tools/editor/Grid/GridEditor.h"
#include "tools/editor/Grid/GridEditorConstants.h"
#include "tools/editor/Grid/GridObject.h"
#include "tools/editor/Grid/Tile.h"

namespace {

using Corvane::Tessara::LevelEditor::Grid::GridEditor;
using Corvane::Tessara::LevelEditor::Grid::GridObject;
using Corvane::Tessara::LevelEditor::Grid::Tile;
using Engine::LogType;
using Engine::Vector3;

// "id@x,y#color" for each object, in the order given.
std::vector<std::string> Describe(const std::vector<GridObject>& objects) {
    // An object with id blue at (1, 2) and colour 7 reads "blue@1,2#7". The input order is kept,
    // so comparing two lists checks the order as well; the scene object is left out.
    std::vector<std::string> out;
    for (const GridObject& o : objects) {
        out.push_back(o.id + "@" + std::to_string(o.position.x()) + "," + std::to_string(o.position.y()) +
                      "#" + std::to_string(o.color));
    }
    return out;
}

// One cell is one world unit, with its centre on its coordinates. The tests use this both as an
// expected position and as a point to touch.
Vector3 Cell(int x, int y) {
    return {static_cast<float>(x), static_cast<float>(y), 0.0f};
}

class GridEditorTest : public EditorTest::GridFixture {
protected:
    void SetUp() override {
        GridFixture::SetUp();
        editor = std::make_unique<GridEditor>(Palette());
        Log().Clear();  // the view's wake-up warning, before it has its editor
    }
    void TearDown() override {
        // Reset before the base tear-down, so the editor lets go of its scene objects and finger
        // callback while the fixture's player is still there. After a test that has already reset
        // it, this does nothing.
        editor.reset();
        GridFixture::TearDown();
    }
    // Counts the listeners of the touch state's finger-held callback. A grid editor adds one when
    // it is built and takes it away when it is destroyed.
    std::size_t FingerHandlers() { return player.Extension<Engine::detail::TouchState>().set.Count(); }

    // Held by pointer so that a test can destroy the editor before its end.
    std::unique_ptr<GridEditor> editor;
};

// The camera goes to ((width - 1) / 2, (height - 1) / 2, -10), the middle of cells centred on
// whole coordinates. For 2 x 15 that is (0.5, 7), and the size is max(2, 15 / 2 + 1) + 1 = max(2,
// 8) + 1 = 9. An empty grid gives (-0.5, -0.5) and size 2.
TEST_F(GridEditorTest, CreateFramesTheCameraOnTheGrid) {
    struct Case {
        int width, height;
        Vector3 camera;
        float size;  // max(width, height / 2 + 1) + 1, the height halved in integers
    };
    const Case cases[] = {
        {7, 10, {3.0f, 4.5f, -10.0f}, 8.0f}, {10, 10, {4.5f, 4.5f, -10.0f}, 11.0f},
        {3, 9, {1.0f, 4.0f, -10.0f}, 6.0f},  {0, 0, {-0.5f, -0.5f, -10.0f}, 2.0f},
        {2, 15, {0.5f, 7.0f, -10.0f}, 9.0f}, {64, 64, {31.5f, 31.5f, -10.0f}, 65.0f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.width) + " x " + std::to_string(c.height));
        // Moved away first, so a position left by the previous case can't pass for a new framing.
        camera->transform()->position(Vector3());
        editor->Create({c.width, c.height});
        EXPECT_EQ(camera->transform()->position(), c.camera);
        EXPECT_EQ(camera->orthographicSize(), c.size);
        EXPECT_EQ(editor->GetGridSize(), IntVector2(c.width, c.height));
    }
    // Hiding leaves the camera; showing frames it again.
    camera->transform()->position(Vector3());
    // The grid is still the 64 x 64 one of the last case, which is why showing it brings the
    // camera back to 31.5, 31.5.
    editor->SetViewActive(false);
    EXPECT_EQ(camera->transform()->position(), Vector3());
    EXPECT_FALSE(editor->gridContainer()->gameObject()->activeSelf());
    editor->SetViewActive(true);
    EXPECT_EQ(camera->transform()->position(), Vector3(31.5f, 31.5f, -10.0f));
}

TEST_F(GridEditorTest, CellsStandAtTheirCoordinatesUnderTheContainer) {
    editor->Create({7, 10});
    EXPECT_EQ(editor->gridContainer()->gameObject()->name(), "_gridContainer");
    int cells = 0;
    for (int x = 0; x < 7; ++x) {
        for (int y = 0; y < 10; ++y) {
            Engine::GameObject* cell = editor->tile({x, y});
            ASSERT_NE(cell, nullptr);
            ++cells;
            EXPECT_EQ(cell->transform()->position(), Cell(x, y));
            EXPECT_EQ(cell->transform()->parent(), editor->gridContainer());
            ASSERT_NE(cell->GetComponent<Tile>(), nullptr);
            EXPECT_EQ(cell->GetComponent<Tile>()->position(), IntVector2(x, y));
        }
    }
    EXPECT_EQ(cells, 70);
    // One column past the last and one row before the first: a lookup off the grid gives null and
    // doesn't throw.
    EXPECT_EQ(editor->tile({7, 0}), nullptr);
    EXPECT_EQ(editor->tile({0, -1}), nullptr);
    EXPECT_EQ(editor->view()->transform()->parent(), editor->gridContainer());
}

TEST_F(GridEditorTest, ASecondCreateDestroysTheOldCellsAndPlacedObjects) {
    editor->Create({3, 3});
    editor->add({1, 1}, "red", 2);
    // These references read as null once their object is destroyed, so they can be compared safely
    // after the second Create.
    Engine::Ref<Engine::GameObject> oldCell = editor->tile({0, 0});
    Engine::Ref<Engine::GameObject> placed = editor->grid({1, 1})->sceneObject;
    const std::size_t before = player.ObjectCount();
    editor->Create({2, 2});
    Frames(1);
    EXPECT_EQ(oldCell, nullptr);
    EXPECT_EQ(placed, nullptr);
    EXPECT_TRUE(editor->GetGridObjects().empty());
    // Nine cells and one placed object go, four cells come. The container and the view must
    // survive, or the sum would be off.
    EXPECT_EQ(player.ObjectCount(), before - 9 - 1 + 4);
}

TEST_F(GridEditorTest, AddPlacesTintedElementsAndNeverReplaces) {
    editor->Create({4, 4});
    editor->add({2, 3}, "red", 5);
    const GridObject* placed = editor->grid({2, 3});
    ASSERT_NE(placed, nullptr);
    ASSERT_NE(placed->sceneObject, nullptr);
    EXPECT_EQ(placed->id, "red");
    EXPECT_EQ(placed->color, 5);
    EXPECT_EQ(placed->sceneObject->transform()->position(), Cell(2, 3));
    EXPECT_EQ(placed->sceneObject->transform()->parent(), editor->gridContainer());
    auto* renderer = placed->sceneObject->GetComponent<Engine::SpriteRenderer>();
    ASSERT_NE(renderer, nullptr);
    ASSERT_NE(renderer->sprite(), nullptr);
    EXPECT_EQ(renderer->sprite()->name(), "red");
    // The colour index picks a tint for the renderer: index 5 shows as 3e3e3e. The sprite itself
    // is chosen by the element's id.
    EXPECT_EQ(renderer->color(), Util::HexToColor("3e3e3e"));

    // Kept to tell the same scene object from a rebuilt one: an add on a filled cell must leave
    // id, colour and object as they were.
    Engine::Ref<Engine::GameObject> first = placed->sceneObject;
    editor->add({2, 3}, "blue", 1);
    ASSERT_NE(editor->grid({2, 3}), nullptr);
    EXPECT_EQ(editor->grid({2, 3})->id, "red");
    EXPECT_EQ(editor->grid({2, 3})->color, 5);
    EXPECT_EQ(editor->grid({2, 3})->sceneObject, first);

    editor->remove({2, 3});
    // The cell is free at once; the scene object is checked only after a frame.
    EXPECT_EQ(editor->grid({2, 3}), nullptr);
    Frames(1);
    EXPECT_EQ(first, nullptr);
    editor->remove({2, 3});  // empty: nothing
    editor->remove({9, 9});  // outside: nothing
    EXPECT_TRUE(editor->GetGridObjects().empty());
}

// Painting before an element is chosen, an id of no element, a cell off the grid: a warning each,
// nothing placed, and no exception out of the caller.
TEST_F(GridEditorTest, AddIgnoresMissingAndUnknownIdsAndCellsOffTheGridWithAWarning) {
    editor->Create({3, 3});
    EXPECT_NO_THROW(editor->add({0, 0}, "", 0));
    EXPECT_NO_THROW(editor->add({0, 1}, "purple", 0));
    // Column 3 is the first one outside a grid of width 3, and row -1 lies just below it.
    EXPECT_NO_THROW(editor->add({3, 0}, "red", 0));
    EXPECT_NO_THROW(editor->add({0, -1}, "red", 0));
    EXPECT_TRUE(editor->GetGridObjects().empty());
    EXPECT_TRUE(Log().Contains(LogType::Warning, "[WARN][GridEditor] No element is chosen to add"));
    EXPECT_TRUE(Log().Contains(LogType::Warning, "[WARN][GridEditor] There is no element 'purple' to add"));
    EXPECT_TRUE(
        Log().Contains(LogType::Warning, "[WARN][GridEditor] The cell (3, 0) is outside the grid of 3 x 3"));
    EXPECT_EQ(Log().Count(LogType::Error) + Log().Count(LogType::Exception), 0u);
}

// Objects are added out of order and come back column by column: both of x = 0 by rising y, then x
// = 1, then x = 2. The order of adding plays no part.
TEST_F(GridEditorTest, GridObjectsComeByXThenY) {
    editor->Create({3, 3});
    editor->add({2, 0}, "red", 0);
    editor->add({0, 2}, "blue", 1);
    editor->add({1, 1}, "stone", 2);
    editor->add({0, 0}, "green", 3);
    editor->add({2, 2}, "red", 4);
    EXPECT_EQ(
        Describe(editor->GetGridObjects()),
        (std::vector<std::string>{"green@0,0#3", "blue@0,2#1", "stone@1,1#2", "red@2,0#0", "red@2,2#4"}));
}

TEST_F(GridEditorTest, LoadGridMakesANewGridAndKeepsTheFirstObjectOfACell) {
    editor->Create({2, 2});
    editor->add({0, 0}, "red", 0);
    // Cell (1, 2) is given twice; blue with colour 7 comes first and stays, red with colour 9 is
    // dropped. The old red at (0, 0) goes with the old grid.
    editor->LoadGrid({4, 3}, {{{1, 2}, "blue", {}, 7}, {{3, 0}, "stone", {}, 1}, {{1, 2}, "red", {}, 9}});
    EXPECT_EQ(editor->GetGridSize(), IntVector2(4, 3));
    EXPECT_EQ(Describe(editor->GetGridObjects()), (std::vector<std::string>{"blue@1,2#7", "stone@3,0#1"}));
    // The camera is framed again for the loaded size: max(4, 3 / 2 + 1) + 1 = 5.
    EXPECT_EQ(camera->orthographicSize(), 5.0f);
}

TEST_F(GridEditorTest, CategoriesAndSizes) {
    EXPECT_EQ(editor->GetElementCategory("stone"), "Tiles");
    EXPECT_EQ(editor->GetElementCategory("green"), "Blocks");
    // An unknown id throws here, whereas add only warns about one.
    EXPECT_THROW((void)editor->GetElementCategory("purple"), std::out_of_range);

    struct Case {
        int x, y;
        bool accepted;
    };
    // Each side may run from 0 to 64, both ends included. The refused cases break the limit on one
    // side at a time, then on both.
    const Case cases[] = {{0, 0, true},   {64, 64, true}, {1, 64, true},  {65, 1, false},
                          {1, 65, false}, {-1, 5, false}, {5, -1, false}, {100000, 100000, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.x) + " x " + std::to_string(c.y));
        // Cleared for each case, so the count below belongs to that size alone: one warning for a
        // refusal, none otherwise. The last case's warning is still there after the loop.
        Log().Clear();
        EXPECT_EQ(GridEditor::AcceptsGridSize({c.x, c.y}), c.accepted);
        EXPECT_EQ(Log().Count(LogType::Warning), c.accepted ? 0u : 1u);
    }
    EXPECT_TRUE(Log().Contains(LogType::Warning, "100000 x 100000"));
}

TEST_F(GridEditorTest, ARepeatedIdInThePaletteIsRefusedBeforeAnythingIsMade) {
    const std::size_t before = player.ObjectCount();
    auto palette = Palette();
    // The id repeats under another category: ids must be unique over the whole palette, not just
    // within their group.
    palette.push_back({"Tiles", "red", "Editor@stone"});
    EXPECT_THROW(GridEditor{palette}, std::invalid_argument);
    // An unchanged object count shows that the constructor throws before it has made a scene
    // object that would be left behind.
    EXPECT_EQ(player.ObjectCount(), before);
}

// Painting goes through the touch input: the finger-held callback, the main camera and the point
// query on the cells.
class GridPaintingTest : public GridEditorTest {
protected:
    void SetUp() override {
        GridEditorTest::SetUp();
        editor->Create({5, 5});
    }
    // One press at the first cell, a move to each further one, then the release. The list must not
    // be empty, as its front is read without a check. Six cells make seven touch events and eight
    // frames, and the injector stays in scope until the frames have run.
    void Paint(const std::vector<Vector3>& cells) {
        Engine::TouchInjector touch;
        touch.DownAtWorld(cells.front());
        for (std::size_t i = 1; i < cells.size(); ++i) {
            touch.MoveToWorld(cells[i]);
        }
        touch.Up();
        Frames(static_cast<int>(cells.size()) + 2);
    }
};

// The stone at (1, 2) must keep its id and colour 3 while the finger passes over it. Points up to
// 0.4 off a centre still belong to that cell, so (3.1, 2.4) fills (3, 2). Staying on (2, 2) adds
// one object, not two.
TEST_F(GridPaintingTest, AddingAcrossFilledAndEmptyCellsFillsOnlyTheEmptyOnes) {
    editor->add({1, 2}, "stone", 3);
    editor->SetCurrentElement("red");
    // Off the centre of each cell, over the filled one too: the cell's own collider answers.
    Paint({{0.2f, 2.1f, 0.0f},
           {1.3f, 1.9f, 0.0f},
           {2.0f, 2.0f, 0.0f},
           {2.0f, 2.0f, 0.0f},
           {3.1f, 2.4f, 0.0f},
           {9.0f, 2.0f, 0.0f}});
    EXPECT_EQ(Describe(editor->GetGridObjects()),
              (std::vector<std::string>{"red@0,2#0", "stone@1,2#3", "red@2,2#0", "red@3,2#0"}));
    // The last point, (9, 2), hits no cell, so painting there is silent, unlike an add called
    // directly with a cell off the grid.
    EXPECT_EQ(Log().Count(LogType::Warning), 0u);
}

TEST_F(GridPaintingTest, RemovingClearsCellsAndLeavesEmptyOnesAlone) {
    editor->add({0, 0}, "red", 0);
    editor->add({2, 0}, "blue", 1);
    editor->SetTool("Remove");
    // The middle cell is empty, so the stroke has to pass over it and still clear the third.
    Paint({Cell(0, 0), Cell(1, 0), Cell(2, 0)});
    EXPECT_TRUE(editor->GetGridObjects().empty());
    Paint({Cell(3, 3)});
    EXPECT_TRUE(editor->GetGridObjects().empty());
}

TEST_F(GridPaintingTest, NothingIsPaintedOverTheUiWhileHiddenWithAnUnknownToolOrWithoutAnElement) {
    editor->SetCurrentElement("red");

    // A UI control over the whole screen.
    auto* canvas = Engine::Scene::CreateObject("Overlay")->AddComponent<Engine::Canvas>();
    Engine::GameObject* cover = Engine::Scene::CreateObject("Cover");
    cover->transform()->SetParent(canvas->transform(), false);
    auto* rect = Engine::RectTransform::Require(*cover);
    // Anchors at opposite corners with no extra size stretch the cover over the whole canvas, so
    // every painted cell lies behind a UI control.
    rect->anchorMin({0.0f, 0.0f});
    rect->anchorMax({1.0f, 1.0f});
    rect->sizeDelta({0.0f, 0.0f});
    cover->AddComponent<Engine::Image>();
    Paint({Cell(0, 0), Cell(1, 0)});
    EXPECT_TRUE(editor->GetGridObjects().empty()) << "over the UI";
    // Hidden again so that it can't be what stops the painting in the cases that follow. Each case
    // undoes its own obstacle before the next begins.
    canvas->gameObject()->SetActive(false);

    editor->SetViewActive(false);
    Paint({Cell(0, 0), Cell(1, 0)});
    EXPECT_TRUE(editor->GetGridObjects().empty()) << "hidden";
    editor->SetViewActive(true);

    // Only the tool differs from a working setup: the grid is shown, red is chosen and nothing
    // covers it.
    editor->SetTool("Paint");
    Paint({Cell(0, 0)});
    EXPECT_TRUE(editor->GetGridObjects().empty()) << "an unknown tool";

    editor->SetTool("Add");
    editor->SetCurrentElement("");
    Paint({Cell(0, 0)});
    EXPECT_TRUE(editor->GetGridObjects().empty()) << "no element chosen";
    EXPECT_TRUE(Log().Contains(LogType::Warning, "No element is chosen to add"));
    EXPECT_EQ(Log().Count(LogType::Exception), 0u);

    // A stroke made with no element chosen isn't kept for later: choosing blue afterwards fills
    // only the cell painted next, (4, 4).
    Paint({Cell(0, 0)});
    editor->SetCurrentElement("blue");
    Paint({Cell(4, 4)});
    EXPECT_EQ(Describe(editor->GetGridObjects()), (std::vector<std::string>{"blue@4,4#0"}));
}

// Each grid editor acts only while its own container is shown; a destroyed one lets go of the
// finger callback, its objects go, and later fingers reach nothing of it.
TEST_F(GridPaintingTest, TwoEditorsShareTheFingersAndADestroyedOneLetsGo) {
    // The baseline already includes the fixture's own editor, hence one more with the second
    // editor and, at the end, one fewer than the baseline.
    const std::size_t handlers = FingerHandlers();
    auto second = std::make_unique<GridEditor>(Palette());
    EXPECT_EQ(FingerHandlers(), handlers + 1);
    second->Create({5, 5});
    second->SetCurrentElement("blue");
    editor->SetCurrentElement("red");
    // Both editors listen to the same finger, but only the second one's container is shown, so the
    // stroke reaches its grid alone.
    editor->SetViewActive(false);
    Paint({Cell(1, 1)});
    EXPECT_TRUE(editor->GetGridObjects().empty());
    EXPECT_EQ(Describe(second->GetGridObjects()), (std::vector<std::string>{"blue@1,1#0"}));

    Engine::Ref<Engine::Transform> container = second->gridContainer();
    second.reset();
    editor->SetViewActive(true);
    // Painted after the second editor is gone: a callback left behind would show up as a listener
    // too many or as a logged exception.
    Paint({Cell(2, 2)});
    EXPECT_EQ(container, nullptr);
    EXPECT_EQ(FingerHandlers(), handlers);
    EXPECT_EQ(Describe(editor->GetGridObjects()), (std::vector<std::string>{"red@2,2#0"}));
    EXPECT_EQ(Log().Count(LogType::Exception), 0u);

    editor.reset();
    Frames(1);
    EXPECT_EQ(FingerHandlers(), handlers - 1);
}

}  // namespace
