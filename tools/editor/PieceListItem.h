#pragma once

#include <functional>
#include <string>

#include "engine/Object.h"
#include "engine/UI/Button.h"
#include "engine/UI/LabelBase.h"
#include "game/model/Shared/SharedComponents.h"
#include "tools/editor/PiecePreview.h"

// One row of the piece editor's piece list: the piece's id, its preview, and the buttons that
// load it into the piece grid and delete it.
class PieceListItem final : public Corvane::Tessara::LevelEditor::PiecePreview {
public:
    using LoadHandler = std::function<void(const std::string& id, const PieceConfigComponent& cfg)>;
    using DeleteHandler = std::function<void(const std::string& id)>;

    // Set in the row's template.
    Engine::Ref<Engine::LabelBase> idText;
    Engine::Ref<Engine::Button> loadButton;
    Engine::Ref<Engine::Button> deleteButton;

    // Shows the piece: its id, its layout read from the piece document and drawn; the load
    // button then calls onLoad with the id and the layout, the delete button onDelete with the id.
    void Show(const std::string& id, LoadHandler onLoad, DeleteHandler onDelete);
    // Removes every click handler of both buttons.
    void Hide();
};
