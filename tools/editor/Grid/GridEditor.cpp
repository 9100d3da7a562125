#include "tools/editor/Grid/GridEditor.h"

#include "tools/editor/Grid/GridEditorView.h"

namespace Corvane::Tessara::LevelEditor::Grid {

GridEditor::GridEditor(const std::vector<Element>& elements) {
    for (const Element& e : elements) {
        elements_.insert(e.id, e);
    }
}

GridEditor::~GridEditor() = default;

bool GridEditor::AcceptsGridSize(IntVector2 size) {
    return size.x() >= 0 && size.y() >= 0 && size.x() <= kMaxGridSide && size.y() <= kMaxGridSide;
}

void GridEditor::Create(IntVector2 size) {
    size_ = size;
}

void GridEditor::LoadGrid(IntVector2 size, const std::vector<GridObject>& objects) {
    Create(size);
    for (const GridObject& o : objects) {
        add(o.position, o.id, o.color);
    }
}

void GridEditor::add(IntVector2, const std::string&, int) {}

void GridEditor::remove(IntVector2) {}

void GridEditor::SetViewActive(bool) {}

std::vector<GridObject> GridEditor::GetGridObjects() const {
    return {};
}

const std::string& GridEditor::GetElementCategory(const std::string& id) const {
    return elements_.at(id).category;
}

void GridEditor::onFingerSet(const Engine::Finger&) {}

Engine::GameObject* GridEditor::tile(IntVector2) const {
    return nullptr;
}

const GridObject* GridEditor::grid(IntVector2) const {
    return nullptr;
}

}  // namespace Corvane::Tessara::LevelEditor::Grid
