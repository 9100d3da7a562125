/*
 * Builds the cells of an editable grid as scene objects and turns a held finger into placed or
 * removed elements. Create sizes two parallel arrays, one for cell objects and one for placed
 * content, and both use the slot that Index computes. A finger event travels from FingerLink to
 * onFingerSet, which finds the cell through CellAt and passes its position to add or remove.
 * LoadGrid fills a grid through the same add, and GetGridObjects reads the content back. Index is
 * meaningful only for positions inside the current size, so positions handed in by callers go
 * through Inside first.
 */
#include "tools/editor/Grid/GridEditor.h"

#include <algorithm>
#include <cmath>
#include <stdexcept>
#include <utility>

#include "engine/Camera.h"
#include "engine/Debug.h"
#include "engine/Input/Touch.h"
#include "engine/Input/TouchState.h"
#include "engine/Math/Quaternion.h"
#include "engine/Math/Vector3.h"
#include "engine/Physics/Collider2D.h"
#include "engine/Physics/Physics2D.h"
#include "engine/Rendering/SpriteRenderer.h"
#include "engine/Scene.h"
#include "game/rules/Util.h"
#include "game/view/SpriteLoader.h"
#include "tools/editor/Grid/GridEditorConstants.h"
#include "tools/editor/Grid/GridTemplates.h"
#include "tools/editor/Grid/Tile.h"

namespace Corvane::Tessara::LevelEditor::Grid {

namespace {

std::string SizeText(IntVector2 size) {
    return std::to_string(size.x()) + " x " + std::to_string(size.y());
}

std::string CellText(IntVector2 cell) {
    return "(" + std::to_string(cell.x()) + ", " + std::to_string(cell.y()) + ")";
}

// The hex text is parsed on the first call and the colour is then shared by all placed elements.
const Engine::Color& PlacedTint() {
    static const Engine::Color tint = Util::HexToColor("3e3e3e");
    return tint;
}

}  // namespace

// Holds the editor's subscription to the finger-held callback of the container's player and
// releases it when the container goes (with the editor, or with a scene load).
class GridEditor::FingerLink final : public Engine::Behaviour {
public:
    explicit FingerLink(std::function<void(const Engine::Finger&)> handler) : handler_(std::move(handler)) {}

protected:
    // The id returned by Add is the only handle for taking the handler out again, so it is kept
    // until OnDestroy.
    void Awake() override { id_ = player()->Extension<Engine::detail::TouchState>().set.Add(handler_); }
    void OnDestroy() override {
        (void)player()->Extension<Engine::detail::TouchState>().set.Remove(id_);  // gone already: fine
    }

private:
    std::function<void(const Engine::Finger&)> handler_;
    Base::HandlerId id_ = 0;
};

GridEditor::GridEditor(const std::vector<Element>& elements)
    : activeTool_(GridEditorConstants::TOOL__ADD),
      currentColor_("FFFFFF"),
      self_(std::make_shared<GridEditor*>(this)) {
    // One missing template is enough to run the whole registration, since the loads below and the
    // view's Instantiate rely on all three names.
    if (!Engine::Templates::Contains(GridEditorConstants::TILE_RESOURCE) ||
        !Engine::Templates::Contains(GridEditorConstants::BLOCK_RESOURCE) ||
        !Engine::Templates::Contains(GridEditorConstants::VIEW_RESOURCE)) {
        GridTemplates::Register();
    }
    tileTemplate_ = Engine::Templates::Load(GridEditorConstants::TILE_RESOURCE);
    blockTemplate_ = Engine::Templates::Load(GridEditorConstants::BLOCK_RESOURCE);

    // The palette is checked before any scene object is made. The destructor does not run when a
    // constructor throws, so objects made earlier would stay in the scene with no owner.
    for (const Element& e : elements) {
        if (!elements_.insert(e.id, e)) {
            throw std::invalid_argument("The grid editor's palette has the id '" + e.id + "' twice");
        }
    }

    if (Engine::GameObject* made = Engine::Templates::Instantiate(GridEditorConstants::VIEW_RESOURCE)) {
        view_ = made->GetComponent<GridEditorView>();
    }
    std::vector<Element> ordered;
    ordered.reserve(elements_.size());
    for (const auto& [id, element] : elements_) {
        ordered.push_back(element);
    }
    // The editor is set before the colour sync, because the view's colour handler does nothing but
    // warn while it has no editor.
    if (GridEditorView* view = view_.Get()) {
        view->SetEditor(this);
        view->SyncColorWithEditor();
        view->InitializeElements(ordered);
    }

    Engine::GameObject* container = Engine::Scene::CreateObject("_gridContainer");
    gridContainer_ = container->transform();
    // The view moves under the container so that one SetActive on the container covers the
    // palette, the cells and the placed elements alike.
    if (GridEditorView* view = view_.Get()) {
        view->transform()->SetParent(container->transform());
    }
    SetViewActive(true);

    // The handler keeps a weak pointer and not "this", because the subscription belongs to a scene
    // object whose lifetime is not tied to the editor's. Once self_ is reset, lock() yields null
    // and a late finger event is dropped.
    std::weak_ptr<GridEditor*> self = self_;
    container->AddComponent<FingerLink>([self](const Engine::Finger& finger) {
        if (auto editor = self.lock()) {
            (*editor)->onFingerSet(finger);
        }
    });
}

GridEditor::~GridEditor() {
    self_.reset();  // the finger handler does nothing from here on
    // The view may outlive this destructor for a while or be gone already, after a scene load.
    // Clearing its back pointer keeps its button and colour handlers from reaching a dead editor.
    if (GridEditorView* view = view_.Get()) {
        view->SetEditor(nullptr);
    }
    if (Engine::Transform* container = gridContainer_.Get()) {
        Engine::Scene::Destroy(container->gameObject());
    }
}

bool GridEditor::AcceptsGridSize(IntVector2 size) {
    // Both ends count: 0 and 64 pass, -1 and 65 do not. Create itself refuses only negative sides,
    // so this upper limit holds only where the caller asks for it.
    const auto side = [](int n) { return n >= 0 && n <= kMaxGridSide; };
    if (side(size.x()) && side(size.y())) {
        return true;
    }
    Engine::Debug::LogWarning("[WARN][GridEditor] A grid of " + SizeText(size) +
                              " cannot be made: each side takes 0 to " + std::to_string(kMaxGridSide) +
                              " cells");
    return false;
}

bool GridEditor::Inside(IntVector2 position) const {
    return position.x() >= 0 && position.y() >= 0 && position.x() < size_.x() && position.y() < size_.y();
}

std::size_t GridEditor::Index(IntVector2 position) const {
    // With a height of 5, cell (2, 3) gets 2 * 5 + 3 = 13. A position outside the grid could land
    // on another cell's slot: (0, 5) would give 5, which is cell (1, 0).
    return static_cast<std::size_t>(position.x()) * static_cast<std::size_t>(size_.y()) +
           static_cast<std::size_t>(position.y());
}

// Cells and placed elements are siblings under the container, so destroying a cell does not take
// its element along and both arrays are walked. Objects that have already gone give a null Get()
// and are passed over.
void GridEditor::DestroyCurrentGrid() {
    for (const Engine::Ref<Engine::GameObject>& cell : tiles_) {
        if (Engine::GameObject* o = cell.Get()) {
            Engine::Scene::Destroy(o);
        }
    }
    for (const std::unique_ptr<GridObject>& placed : grid_) {
        if (placed) {
            if (Engine::GameObject* o = placed->sceneObject.Get()) {
                Engine::Scene::Destroy(o);
            }
        }
    }
    // size_ keeps its old value here, so Inside may still accept positions while the arrays are
    // empty. That is why tile() and grid() also test for emptiness.
    tiles_.clear();
    grid_.clear();
    hasGrid_ = false;
}

void GridEditor::Create(IntVector2 size) {
    // Refused before anything is touched, so the previous grid stays as it was. The check also
    // protects the cast to std::size_t below, where a negative side would become a huge count.
    if (size.x() < 0 || size.y() < 0) {
        Engine::Debug::LogWarning("[WARN][GridEditor] A grid of " + SizeText(size) + " cannot be made");
        return;
    }
    if (hasGrid_) {
        DestroyCurrentGrid();
    }
    size_ = size;
    const std::size_t cells = static_cast<std::size_t>(size.x()) * static_cast<std::size_t>(size.y());
    tiles_.assign(cells, {});
    // std::unique_ptr cannot be copied, so the slots are not filled by assign as above; clearing
    // and resizing leaves each one null, which means an empty cell.
    grid_.clear();
    grid_.resize(cells);
    hasGrid_ = true;
    Engine::Transform* container = gridContainer_.Get();
    // Without the template or the container the grid still has its size and its slots, but the
    // cell references stay empty.
    if (tileTemplate_ && container) {
        for (int x = 0; x < size.x(); ++x) {
            for (int y = 0; y < size.y(); ++y) {
                Engine::GameObject* cell = tileTemplate_->Instantiate(container);
                if (!cell) {
                    continue;
                }
                cell->transform()->position(
                    Engine::Vector3(static_cast<float>(x), static_cast<float>(y), 0.0f));
                // The Tile carries its own grid coordinates, and onFingerSet reads them back to
                // know which cell was hit.
                if (Tile* tile = cell->GetComponent<Tile>()) {
                    tile->position({x, y});
                }
                tiles_[Index({x, y})] = cell;
            }
        }
    }
    FrameCamera();
}

// Since each object passes through add, entries outside the grid or with an unknown id are skipped
// with a warning, and of two entries for one cell the first stays. The scene reference inside a
// given object is not used; add makes a new one.
void GridEditor::LoadGrid(IntVector2 size, const std::vector<GridObject>& objects) {
    Create(size);
    for (const GridObject& o : objects) {
        add(o.position, o.id, o.color);
    }
}

void GridEditor::add(IntVector2 position, const std::string& id, int color) {
    if (!Inside(position)) {
        Engine::Debug::LogWarning("[WARN][GridEditor] The cell " + CellText(position) +
                                  " is outside the grid of " + SizeText(size_));
        return;
    }
    // A reference to the slot itself, so that the assignment at the end fills the grid. Each early
    // return before it leaves the slot unchanged.
    std::unique_ptr<GridObject>& cell = grid_[Index(position)];
    // Returns without a warning, because a finger held on one cell calls this again and again. It
    // also comes before the palette lookup, so a filled cell never reports an unknown id.
    if (cell) {
        return;  // a placed object is never replaced or recoloured
    }
    const Element* element = elements_.get(id);
    if (!element) {
        Engine::Debug::LogWarning(id.empty() ? std::string("[WARN][GridEditor] No element is chosen to add")
                                             : "[WARN][GridEditor] There is no element '" + id + "' to add");
        return;
    }
    Engine::Transform* container = gridContainer_.Get();
    Engine::GameObject* placed =
        blockTemplate_ && container ? blockTemplate_->Instantiate(container) : nullptr;
    if (!placed) {
        return;
    }
    placed->transform()->position(
        Engine::Vector3(static_cast<float>(position.x()), static_cast<float>(position.y()), 0.0f));
    placed->transform()->rotation(Engine::Quaternion::identity());
    // The sprite comes from the palette entry and the tint is fixed. The colour argument does not
    // affect what is drawn; it is stored in the record below and comes back from GetGridObjects.
    if (auto* renderer = placed->GetComponent<Engine::SpriteRenderer>()) {
        renderer->sprite(SpriteLoader::GetSprite(element->visual));
        renderer->color(PlacedTint());
    }
    cell = std::make_unique<GridObject>(GridObject{position, element->id, placed, color});
}

void GridEditor::remove(IntVector2 position) {
    if (!Inside(position)) {
        return;
    }
    std::unique_ptr<GridObject>& cell = grid_[Index(position)];
    if (!cell) {
        return;
    }
    // The record is dropped even when its scene object has already gone, so the cell can be filled
    // again.
    if (Engine::GameObject* o = cell->sceneObject.Get()) {
        Engine::Scene::Destroy(o);
    }
    cell.reset();
}

void GridEditor::SetViewActive(bool value) {
    if (Engine::Transform* container = gridContainer_.Get()) {
        container->gameObject()->SetActive(value);
    }
    if (value) {
        FrameCamera();
    }
}

// Cells are centred on whole coordinates, so a width of 4 spans -0.5 to 3.5 and its middle is 4 *
// 0.5 - 0.5 = 1.5. For the size, a grid of 8 x 20 gives max(8, 20 / 2 + 1) + 1 = 12, and one of 5
// x 7 gives max(5, 3 + 1) + 1 = 6.
void GridEditor::FrameCamera() const {
    Engine::Camera* camera = Engine::Camera::main();
    if (!camera) {
        Engine::Debug::LogWarning("[WARN][GridEditor] There is no main camera to frame the grid with");
        return;
    }
    const int width = size_.x();
    const int height = size_.y();
    camera->transform()->position(Engine::Vector3(static_cast<float>(width) * 0.5f - 0.5f,
                                                  static_cast<float>(height) * 0.5f - 0.5f, -10.0f));
    // The width counts in full, the height halved (integer halving).
    camera->orthographicSize(static_cast<float>(std::max(width, height / 2 + 1) + 1));
}

std::vector<GridObject> GridEditor::GetGridObjects() const {
    std::vector<GridObject> objects;
    for (const std::unique_ptr<GridObject>& cell : grid_) {  // column-major: by x, then by y
        // Null slots are empty cells and are left out, so the result can be shorter than the
        // number of cells.
        if (cell) {
            objects.push_back(*cell);
        }
    }
    return objects;
}

// The returned reference points into the palette, which is filled only in the constructor, so it
// stays valid as long as the editor lives.
const std::string& GridEditor::GetElementCategory(const std::string& id) const {
    const Element* element = elements_.get(id);
    if (!element) {
        throw std::out_of_range("The grid editor has no element '" + id + "'");
    }
    return element->category;
}

void GridEditor::onFingerSet(const Engine::Finger& finger) {
    Engine::Transform* container = gridContainer_.Get();
    // A finger over the GUI is ignored, so that a press on the palette does not also paint the
    // cell behind it.
    if (!container || !container->gameObject()->activeInHierarchy() || finger.isOverGui) {
        return;
    }
    Engine::Camera* camera = Engine::Camera::main();
    if (!camera) {
        return;
    }
    // The pointer: the primary touch (the mouse is finger 0), as the finger itself when alone.
    const auto& fingers = Engine::Touch::fingers();
    const Engine::Vector2 screen = fingers.empty() ? finger.screenPosition : fingers.front().screenPosition;
    const Engine::Vector3 world = camera->ScreenToWorldPoint(Engine::Vector3(screen.x, screen.y, 0.0f));
    Tile* tile = CellAt(Engine::Vector2(world.x, world.y));
    if (!tile) {
        return;
    }
    // The tool is compared as text; any value other than these two leaves the grid unchanged.
    if (activeTool_ == GridEditorConstants::TOOL__ADD) {
        add(tile->position(), currentElementId_, 0);
    } else if (activeTool_ == GridEditorConstants::TOOL__REMOVE) {
        remove(tile->position());
    }
}

Tile* GridEditor::CellAt(Engine::Vector2 world) {
    // The cell of this grid whose square holds the point answers through its own live collider,
    // without a query over every collider of the scene.
    const IntVector2 guess(static_cast<int>(std::floor(world.x + 0.5f)),
                           static_cast<int>(std::floor(world.y + 0.5f)));
    // Adding 0.5 before the floor rounds to the nearest cell centre: the point (2.4, 0.6) gives
    // (2, 1). A point at x = -0.6 gives -1, for which tile() returns null, and the search goes on
    // to the query below.
    if (Engine::GameObject* cell = tile(guess)) {
        auto* collider = cell->GetComponent<Engine::Collider2D>();
        if (collider && collider->isActiveAndEnabled() && collider->OverlapPoint(world)) {
            if (Tile* found = cell->GetComponent<Tile>()) {
                return found;
            }
        }
    }
    // Otherwise the point query: the topmost collider there that belongs to a cell (placed
    // elements have none; a cell being destroyed no longer counts).
    Engine::Physics2D::OverlapPointAll(world, hits_);
    for (Engine::Collider2D* hit : hits_) {
        if (Tile* found = hit->gameObject()->GetComponent<Tile>()) {
            return found;
        }
    }
    return nullptr;
}

Engine::GameObject* GridEditor::tile(IntVector2 position) const {
    return Inside(position) && !tiles_.empty() ? tiles_[Index(position)].Get() : nullptr;
}

const GridObject* GridEditor::grid(IntVector2 position) const {
    return Inside(position) && !grid_.empty() ? grid_[Index(position)].get() : nullptr;
}

}  // namespace Corvane::Tessara::LevelEditor::Grid
