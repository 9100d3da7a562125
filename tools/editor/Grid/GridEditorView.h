#pragma once

#include <optional>
#include <string>
#include <vector>

#include "base/Event.h"
#include "base/OrderedMap.h"
#include "engine/Behaviour.h"
#include "engine/Object.h"
#include "engine/UI/Button.h"
#include "engine/UI/Image.h"
#include "engine/UI/InputField.h"
#include "engine/UI/Label.h"
#include "tools/editor/Grid/Element.h"
#include "tools/editor/ListController.h"

namespace Corvane::Tessara::LevelEditor::Grid {

class GridEditor;

// The palette of a grid editor, the root of the template "LevelEditor/Grid/View": the category
// list, the element list of the open category, the Add and Remove tools, the chosen element and
// the colour field with its preview. Its controls write the editor's fields directly.
class GridEditorView final : public Engine::Behaviour {
public:
    // Groups the elements by category (categories in order of first appearance) and lists the
    // categories, each row's click opening or closing that category.
    void InitializeElements(const std::vector<Element>& list);
    // onColorChanged with the colour field's text, when the field and the editor exist.
    void SyncColorWithEditor();

    // Opens the category's element list, or closes it when it is the open one.
    void onCategorySelected(const std::string& name);
    // Chooses the element for painting and selects the Add tool.
    void onElementSelected(const std::string& category, const std::string& id);
    void SelectTool(const std::string& tool);
    void onAddButtonClicked();
    void onRemoveButtonClicked();
    // The editor's colour becomes the text; a text of 6 to 8 characters that reads as hex colours
    // the preview (alpha only from exactly 8 characters).
    void onColorChanged(const std::string& text);

    void SetEditor(GridEditor* value) { editor_ = value; }
    // Clears both lists without a pooling callback.
    void ResetView();

    // The template's fields.
    ListController* categoryList() const { return categoryList_.Get(); }
    void categoryList(ListController* value) { categoryList_ = value; }
    ListController* elementList() const { return elementList_.Get(); }
    void elementList(ListController* value) { elementList_ = value; }
    Engine::Button* addButton() const { return addButton_.Get(); }
    void addButton(Engine::Button* value) { addButton_ = value; }
    Engine::Button* removeButton() const { return removeButton_.Get(); }
    void removeButton(Engine::Button* value) { removeButton_ = value; }
    Engine::Label* currentTool() const { return currentTool_.Get(); }
    void currentTool(Engine::Label* value) { currentTool_ = value; }
    Engine::Image* currentElement() const { return currentElement_.Get(); }
    void currentElement(Engine::Image* value) { currentElement_ = value; }
    Engine::InputField* currentColor() const { return currentColor_.Get(); }
    void currentColor(Engine::InputField* value) { currentColor_ = value; }
    Engine::Image* currentColorImage() const { return currentColorImage_.Get(); }
    void currentColorImage(Engine::Image* value) { currentColorImage_ = value; }

    const std::optional<std::string>& openCategory() const { return openCategory_; }
    const Base::OrderedMap<std::string, std::vector<Element>>& elements() const { return elements_; }
    GridEditor* editor() const { return editor_; }

protected:
    void Awake() override;
    void OnDestroy() override;

private:
    Engine::Ref<ListController> categoryList_;
    Engine::Ref<ListController> elementList_;
    Engine::Ref<Engine::Button> addButton_;
    Engine::Ref<Engine::Button> removeButton_;
    Engine::Ref<Engine::Label> currentTool_;
    Engine::Ref<Engine::Image> currentElement_;
    Engine::Ref<Engine::InputField> currentColor_;
    Engine::Ref<Engine::Image> currentColorImage_;
    std::optional<std::string> openCategory_;
    Base::OrderedMap<std::string, std::vector<Element>> elements_;
    GridEditor* editor_ = nullptr;

    // The bindings made at wake-up, removed when the view goes.
    Base::Callback<void()> onAdd_;
    Base::Callback<void()> onRemove_;
    Base::Callback<void(const std::string&)> onColor_;
};

}  // namespace Corvane::Tessara::LevelEditor::Grid
