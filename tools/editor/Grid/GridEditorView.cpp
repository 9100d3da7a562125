/*
 * Connects the palette panel's buttons, colour field and lists to a GridEditor. Awake attaches the
 * handlers and OnDestroy detaches them; in between, the editor sets itself and passes its elements
 * in. InitializeElements groups these by category and lists the categories; a click on a category
 * opens its elements, and a click on an element makes it the editor's current one and selects the
 * add tool. The view writes its choices into the editor, which reads them on the next finger
 * event. Handlers can run while no editor is set, so they check the pointer first.
 */
#include "tools/editor/Grid/GridEditorView.h"

#include <cstddef>
#include <string_view>
#include <utility>

#include "engine/Debug.h"
#include "engine/GameObject.h"
#include "engine/Transform.h"
#include "engine/UI/LabelBase.h"
#include "game/rules/Util.h"
#include "game/view/SpriteLoader.h"
#include "tools/editor/Grid/GridEditor.h"
#include "tools/editor/Grid/GridEditorConstants.h"

namespace Corvane::Tessara::LevelEditor::Grid {

namespace {

// Characters of a UTF-8 text (code points).
std::size_t Characters(std::string_view text) {
    std::size_t n = 0;
    for (const char c : text) {
        // UTF-8 continuation bytes have the form 10xxxxxx and are not counted, so a two-byte
        // letter such as C3 A9 adds one.
        if ((static_cast<unsigned char>(c) & 0xC0) != 0x80) {
            ++n;
        }
    }
    return n;
}

void SetFirstLabel(Engine::GameObject& row, const std::string& text) {
    if (auto* label = row.GetComponentInChildren<Engine::LabelBase>(true)) {
        label->text(text);
    }
}

// This adds a handler beside those already there. A pooled row therefore has to pass through
// ForgetClicks before reuse, or one click would also run the action of its earlier entry.
void OnClick(Engine::GameObject& row, std::function<void()> handler) {
    if (auto* button = row.GetComponentInChildren<Engine::Button>(true)) {
        button->onClick().AddListener(Base::Callback<void()>(std::move(handler)));
    }
}

// What a row does when it goes back to the pool: its button forgets every click handler.
void ForgetClicks(Engine::GameObject& row) {
    if (auto* button = row.GetComponentInChildren<Engine::Button>(true)) {
        button->onClick().RemoveAllListeners();
    }
}

}  // namespace

void GridEditorView::Awake() {
    Engine::Debug::Log("Initialized GridEditorView");
    // The callbacks are kept as members because OnDestroy has to hand the same ones to
    // RemoveListener.
    onAdd_ = Base::Callback<void()>([this] { onAddButtonClicked(); });
    onRemove_ = Base::Callback<void()>([this] { onRemoveButtonClicked(); });
    onColor_ =
        Base::Callback<void(const std::string&)>([this](const std::string& text) { onColorChanged(text); });
    if (Engine::Button* button = addButton_.Get()) {
        button->onClick().AddListener(onAdd_);
    }
    if (Engine::Button* button = removeButton_.Get()) {
        button->onClick().AddListener(onRemove_);
    }
    if (Engine::InputField* field = currentColor_.Get()) {
        field->onValueChanged().AddListener(onColor_);
        // The field may already hold text, for which no change event comes. If no editor is set
        // yet, this call only warns, and SyncColorWithEditor repeats it later.
        onColorChanged(field->text());
    }
}

void GridEditorView::OnDestroy() {
    if (Engine::Button* button = addButton_.Get()) {
        button->onClick().RemoveListener(onAdd_);
    }
    if (Engine::Button* button = removeButton_.Get()) {
        button->onClick().RemoveListener(onRemove_);
    }
    if (Engine::InputField* field = currentColor_.Get()) {
        field->onValueChanged().RemoveListener(onColor_);
    }
}

void GridEditorView::onColorChanged(const std::string& text) {
    if (!editor_) {
        Engine::Debug::LogWarning("[WARN][GridEditorView] 'editor' is null, can't change color!");
        return;
    }
    // The editor receives the text as typed, even when it is incomplete or no colour at all. The
    // checks below concern only the preview.
    editor_->currentColor(text);
    const std::size_t characters = Characters(text);
    if (characters < 6 || characters > 8) {
        return;
    }
    // Alpha only from exactly eight characters; of seven the seventh is left out.
    if (characters == 8 && text.size() != 8) {
        return;  // a character that is no hex digit
    }
    Engine::Color color;
    try {
        // At least six characters means at least six bytes, so the cut always finds its full
        // length. "FF00AA1" is previewed as "FF00AA", while "FF00AA80" is passed on whole.
        color =
            Util::HexToColor(characters == 8 ? std::string_view(text) : std::string_view(text).substr(0, 6));
    } catch (const HexColorFormatError&) {
        return;  // the preview keeps its colour, without a message
    }
    if (Engine::Image* preview = currentColorImage_.Get()) {
        preview->color(color);
    }
}

void GridEditorView::SyncColorWithEditor() {
    if (Engine::InputField* field = currentColor_.Get(); field && editor_) {
        onColorChanged(field->text());
    }
}

void GridEditorView::InitializeElements(const std::vector<Element>& list) {
    elements_.clear();
    // Elements keep their given order within a category: A in Blocks, B in Tiles and C in Blocks
    // become Blocks with A, C and Tiles with B.
    for (const Element& e : list) {
        elements_[e.category].push_back(e);
    }
    ListController* categories = categoryList_.Get();
    if (!categories) {
        return;
    }
    std::vector<std::string> names;
    names.reserve(elements_.size());
    for (const auto& [category, members] : elements_) {
        names.push_back(category);
    }
    categories->CreateList(
        static_cast<int>(names.size()),
        [this, &names](int index, Engine::GameObject& row) {
            // The name is copied for the click handler, which runs long after the local list of
            // names has gone. The row callback itself holds that list by reference and so may run
            // only during CreateList.
            const std::string name = names[static_cast<std::size_t>(index)];
            SetFirstLabel(row, name);
            OnClick(row, [this, name] { onCategorySelected(name); });
        },
        ForgetClicks);
}

void GridEditorView::onCategorySelected(const std::string& name) {
    ListController* list = elementList_.Get();
    // The panel that holds the element list: the object two levels above it.
    Engine::GameObject* panel = nullptr;
    if (list && list->transform()->parent() && list->transform()->parent()->parent()) {
        panel = list->transform()->parent()->parent()->gameObject();
    }
    // A second click on the open category closes it: the rows go back without their click handlers
    // and the panel is hidden.
    if (openCategory_ && *openCategory_ == name) {
        openCategory_.reset();
        if (list) {
            list->ClearList(ForgetClicks);
        }
        if (panel) {
            panel->SetActive(false);
        }
        return;
    }
    if (panel) {
        panel->SetActive(true);
    }
    openCategory_ = name;
    if (!list) {
        return;
    }
    const std::vector<Element>* members = elements_.get(name);
    // A copy, empty for an unknown category, so the rows are filled from data that does not depend
    // on the map.
    const std::vector<Element> shown = members ? *members : std::vector<Element>{};
    list->CreateList(
        static_cast<int>(shown.size()),
        [this, &shown, name](int index, Engine::GameObject& row) {
            const Element& element = shown[static_cast<std::size_t>(index)];
            SetFirstLabel(row, element.id);
            const std::vector<Engine::Image*> images = row.GetComponentsInChildren<Engine::Image>(true);
            // The sprite goes to the row's second image and the first keeps its own. A row with
            // fewer than two images shows just the id.
            if (images.size() >= 2) {
                images[1]->sprite(SpriteLoader::GetSprite(element.visual));
            }
            OnClick(row, [this, name, id = element.id] { onElementSelected(name, id); });
        },
        ForgetClicks);
}

// Choosing an element also leaves the remove tool, so the next press places what was just picked.
void GridEditorView::onElementSelected(const std::string& category, const std::string& id) {
    if (editor_) {
        editor_->currentElementId(id);
    }
    if (const std::vector<Element>* members = elements_.get(category)) {
        for (const Element& e : *members) {
            if (e.id == id) {
                if (Engine::Image* image = currentElement_.Get()) {
                    image->sprite(SpriteLoader::GetSprite(e.visual));
                }
                break;
            }
        }
    }
    SelectTool(GridEditorConstants::TOOL__ADD);
}

// Sets the editor's tool and the label together, so that the panel shows the tool that painting
// will use. The text has to be one of the tool constants, since onFingerSet compares against them.
void GridEditorView::SelectTool(const std::string& tool) {
    if (editor_) {
        editor_->activeTool(tool);
    }
    if (Engine::Label* label = currentTool_.Get()) {
        label->text(tool);
    }
}

void GridEditorView::onAddButtonClicked() {
    SelectTool(GridEditorConstants::TOOL__ADD);
}

void GridEditorView::onRemoveButtonClicked() {
    SelectTool(GridEditorConstants::TOOL__REMOVE);
}

void GridEditorView::ResetView() {
    if (ListController* list = categoryList_.Get()) {
        list->ClearList();
    }
    if (ListController* list = elementList_.Get()) {
        list->ClearList();
    }
}

}  // namespace Corvane::Tessara::LevelEditor::Grid
