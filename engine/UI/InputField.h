#pragma once

#include <string>
#include <string_view>

#include "engine/Object.h"
#include "engine/UI/EventHandlers.h"
#include "engine/UI/Graphic.h"
#include "engine/UI/LabelBase.h"
#include "engine/UI/Selectable.h"
#include "engine/UI/UiEvent.h"

namespace Engine {

// A one-line text entry. A click focuses it while it is interactable; a press anywhere else (or
// focusing another field) ends the edit. While it is focused, the window's text input reaches it
// through AppendText and Backspace. Its text component shows the text; its placeholder is enabled
// exactly while the text is empty. One field of a player is focused at a time.
class InputField final : public Selectable, public IPointerClickHandler {
public:
    const std::string& text() const { return text_; }
    // Cut to characterLimit(); raises onValueChanged when the text changes.
    void text(std::string value);
    void SetTextWithoutNotify(std::string value);
    // The most characters (code points) the text may have; 0 for no limit. Cuts the text now.
    int characterLimit() const { return characterLimit_; }
    void characterLimit(int value);

    LabelBase* textComponent() const { return textComponent_.Get(); }
    void textComponent(LabelBase* value);
    Graphic* placeholder() const { return placeholder_.Get(); }
    void placeholder(Graphic* value);

    bool isFocused() const { return focused_; }
    // Focuses the field (a live one); the field focused before ends its edit.
    void ActivateInputField();
    // Ends the edit: raises onEndEdit with the text when the field was focused.
    void DeactivateInputField();
    // Typed text (UTF-8), appended while the field is focused, up to the limit.
    void AppendText(std::string_view typed);
    // Removes the last character while the field is focused.
    void Backspace();

    UiEvent<const std::string&>& onValueChanged() { return onValueChanged_; }
    UiEvent<const std::string&>& onEndEdit() { return onEndEdit_; }

    void OnPointerClick(PointerEventData& eventData) override;

    // The focused field of the player, or nullptr.
    static InputField* focused(Player& player);

protected:
    // Disabling the field (or its object) ends its focus without onEndEdit.
    void OnDisable() override;

private:
    void Set(std::string value, bool notify);
    void Show();

    std::string text_;
    int characterLimit_ = 0;
    Ref<LabelBase> textComponent_;
    Ref<Graphic> placeholder_;
    bool focused_ = false;
    UiEvent<const std::string&> onValueChanged_{"an input field's value listener"};
    UiEvent<const std::string&> onEndEdit_{"an input field's end-of-edit listener"};
};

}  // namespace Engine
