#pragma once

#include <cstddef>
#include <memory>
#include <string>
#include <vector>

#include "base/OrderedMap.h"
#include "engine/GameObject.h"
#include "engine/Input/Finger.h"
#include "engine/Math/Vector2.h"
#include "engine/Object.h"
#include "engine/Physics/Collider2D.h"
#include "engine/Templates.h"
#include "engine/Transform.h"
#include "game/model/Records/IntVector2.h"
#include "tools/editor/Grid/Element.h"
#include "tools/editor/Grid/GridEditorView.h"
#include "tools/editor/Grid/GridObject.h"

namespace Corvane::Tessara::LevelEditor::Grid {

class Tile;

// One editable square grid with its palette. Cell (x, y) stands at world position (x, y, 0). The
// editor owns the engine objects it creates, all under an object named "_gridContainer": the
// palette view, the cells and the placed elements. Showing or hiding the container shows or hides
// the whole editor; painting (onFingerSet, on the touch input's finger-held callback) acts only
// while it is shown. Main thread only; made and destroyed while the player that holds its objects
// is current.
class GridEditor {
public:
    // The most cells a side of a grid may have when the size comes from the editor's fields.
    static constexpr int kMaxGridSide = 64;

    // Loads the templates, takes the palette in order (a repeated id throws std::invalid_argument
    // before anything is made), makes the view and the container, shows them and subscribes to
    // the finger-held callback of the current player's touch input.
    explicit GridEditor(const std::vector<Element>& elements);
    // Releases the finger subscription and destroys the container with everything under it.
    ~GridEditor();
    GridEditor(const GridEditor&) = delete;
    GridEditor& operator=(const GridEditor&) = delete;

    // Whether a size typed into the editor's fields may be created: 0 to kMaxGridSide on each side
    // (0 x 0 included). Otherwise a warning naming the size, and false: the caller creates nothing.
    [[nodiscard]] static bool AcceptsGridSize(IntVector2 size);

    // A new empty grid of that size (the old cells and placed objects destroyed first), with the
    // camera framed on it.
    void Create(IntVector2 size);
    // Create(size), then add for each object in list order with its position, id and colour.
    void LoadGrid(IntVector2 size, const std::vector<GridObject>& objects);
    // Places the element on the cell, tinted "3e3e3e", unless the cell is filled already (never
    // replaced or recoloured). An unknown or empty id, or a cell outside the grid, is ignored with a
    // warning.
    void add(IntVector2 position, const std::string& id, int color);
    // Empties the cell; an empty cell, or one outside the grid, is left alone.
    void remove(IntVector2 position);
    // Shows or hides the editor; showing frames the main camera on the grid.
    void SetViewActive(bool value);

    // Every filled cell, by x, then by y.
    std::vector<GridObject> GetGridObjects() const;
    // The category of the element of that id; throws std::out_of_range for an unknown id.
    const std::string& GetElementCategory(const std::string& id) const;
    IntVector2 GetGridSize() const { return size_; }

    void SetCurrentElement(std::string id) { currentElementId_ = std::move(id); }
    void SetCurrentColor(std::string color) { currentColor_ = std::move(color); }
    void SetTool(std::string tool) { activeTool_ = std::move(tool); }

    // The finger-held handler: paints the cell under the pointer with the active tool.
    void onFingerSet(const Engine::Finger& finger);

    const std::shared_ptr<const Engine::Template>& tileTemplate() const { return tileTemplate_; }
    const std::shared_ptr<const Engine::Template>& blockTemplate() const { return blockTemplate_; }
    const Base::OrderedMap<std::string, Element>& elements() const { return elements_; }
    IntVector2 size() const { return size_; }
    GridEditorView* view() const { return view_.Get(); }
    Engine::Transform* gridContainer() const { return gridContainer_.Get(); }
    // The cell object at the position, or nullptr outside the grid (or before the first Create).
    Engine::GameObject* tile(IntVector2 position) const;
    // The content of the cell, or nullptr for an empty cell or one outside the grid.
    const GridObject* grid(IntVector2 position) const;

    const std::string& activeTool() const { return activeTool_; }
    void activeTool(std::string value) { activeTool_ = std::move(value); }
    // Empty until an element is chosen.
    const std::string& currentElementId() const { return currentElementId_; }
    void currentElementId(std::string value) { currentElementId_ = std::move(value); }
    const std::string& currentColor() const { return currentColor_; }
    void currentColor(std::string value) { currentColor_ = std::move(value); }

private:
    class FingerLink;

    void DestroyCurrentGrid();
    // The cell under the world point: a live cell's Tile, or nullptr.
    Tile* CellAt(Engine::Vector2 world);
    void FrameCamera() const;
    bool Inside(IntVector2 position) const;
    std::size_t Index(IntVector2 position) const;

    std::shared_ptr<const Engine::Template> tileTemplate_;
    std::shared_ptr<const Engine::Template> blockTemplate_;
    Base::OrderedMap<std::string, Element> elements_;
    IntVector2 size_;
    Engine::Ref<GridEditorView> view_;
    // Column-major: the cell (x, y) at x * height + y; empty before the first Create.
    std::vector<Engine::Ref<Engine::GameObject>> tiles_;
    std::vector<std::unique_ptr<GridObject>> grid_;
    Engine::Ref<Engine::Transform> gridContainer_;
    std::string activeTool_;
    std::string currentElementId_;
    std::string currentColor_;
    bool hasGrid_ = false;                   // the first Create has run
    std::vector<Engine::Collider2D*> hits_;  // the point query's, kept between fingers
    // Tells the finger handler that this editor is gone.
    std::shared_ptr<GridEditor*> self_;
};

}  // namespace Corvane::Tessara::LevelEditor::Grid
