#include "tools/editor/Grid/GridEditorView.h"

#include "tools/editor/Grid/GridEditor.h"

namespace Corvane::Tessara::LevelEditor::Grid {

void GridEditorView::InitializeElements(const std::vector<Element>&) {}
void GridEditorView::SyncColorWithEditor() {}
void GridEditorView::onCategorySelected(const std::string&) {}
void GridEditorView::onElementSelected(const std::string&, const std::string&) {}
void GridEditorView::SelectTool(const std::string&) {}
void GridEditorView::onAddButtonClicked() {}
void GridEditorView::onRemoveButtonClicked() {}
void GridEditorView::onColorChanged(const std::string&) {}
void GridEditorView::ResetView() {}
void GridEditorView::Awake() {}
void GridEditorView::OnDestroy() {}

}  // namespace Corvane::Tessara::LevelEditor::Grid
