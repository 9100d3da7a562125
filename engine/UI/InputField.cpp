/*
 * Keeps the text of an entry field, its label and placeholder, and the player's single focus in
 * step. Typing, erasing and assigning all go through Set, which cuts, compares, shows and then
 * notifies. Focus is recorded twice, in focused_ and in the registry's focusedField, and both must
 * change together.
 */
#include "engine/UI/InputField.h"

#include <utility>

#include "engine/Player.h"
#include "engine/UI/UiRegistry.h"

namespace Engine {

namespace {

bool IsContinuationByte(char c) {
    return (static_cast<unsigned char>(c) & 0xC0) == 0x80;
}

// The text cut after that many code points.
std::string CutToCharacters(std::string text, int limit) {
    if (limit <= 0) {
        return text;
    }
    int count = 0;
    for (std::size_t i = 0; i < text.size(); ++i) {
        // Counts only bytes that start a code point, so a character is never split. With limit 2,
        // "aéb" is cut at byte 3, where b starts, leaving "aé".
        if (!IsContinuationByte(text[i]) && count++ == limit) {
            text.resize(i);
            break;
        }
    }
    return text;
}

}  // namespace

void InputField::text(std::string value) {
    Set(std::move(value), true);
}

void InputField::SetTextWithoutNotify(std::string value) {
    Set(std::move(value), false);
}

void InputField::Set(std::string value, bool notify) {
    value = CutToCharacters(std::move(value), characterLimit_);
    // Compared after the cut, so typing into a full field changes nothing and raises no event.
    if (value == text_) {
        return;
    }
    text_ = std::move(value);
    Show();
    if (notify) {
        onValueChanged_.Invoke(text_);
    }
}

void InputField::characterLimit(int value) {
    characterLimit_ = value < 0 ? 0 : value;
    Set(text_, true);
}

void InputField::textComponent(LabelBase* value) {
    textComponent_ = value;
    Show();
}

void InputField::placeholder(Graphic* value) {
    placeholder_ = value;
    Show();
}

void InputField::Show() {
    if (LabelBase* label = textComponent_.Get()) {
        label->text(text_);
    }
    if (Graphic* p = placeholder_.Get()) {
        p->enabled(text_.empty());
    }
}

InputField* InputField::focused(Player& player) {
    auto* registry = player.FindExtension<detail::UiRegistry>();
    return registry ? registry->focusedField : nullptr;
}

void InputField::ActivateInputField() {
    if (!isActiveAndEnabled() || focused_) {
        return;
    }
    auto& registry = player()->Extension<detail::UiRegistry>();
    // The previous field's onEndEdit listeners run here, before this field is recorded as focused.
    if (InputField* previous = registry.focusedField) {
        previous->DeactivateInputField();
    }
    registry.focusedField = this;
    focused_ = true;
}

void InputField::DeactivateInputField() {
    if (!focused_) {
        return;
    }
    // Cleared before the event, so a listener that calls this method again returns at once and
    // onEndEdit is raised once.
    focused_ = false;
    auto& registry = player()->Extension<detail::UiRegistry>();
    if (registry.focusedField == this) {
        registry.focusedField = nullptr;
    }
    onEndEdit_.Invoke(text_);
}

void InputField::OnDisable() {
    if (focused_) {
        focused_ = false;
        auto& registry = player()->Extension<detail::UiRegistry>();
        if (registry.focusedField == this) {
            registry.focusedField = nullptr;
        }
    }
}

void InputField::AppendText(std::string_view typed) {
    if (focused_ && !typed.empty()) {
        Set(text_ + std::string(typed), true);
    }
}

void InputField::Backspace() {
    if (!focused_ || text_.empty()) {
        return;
    }
    // Steps back over continuation bytes to the start of the last code point. For "aé", three
    // bytes, end goes from 2 to 1 and "a" remains.
    std::size_t end = text_.size() - 1;
    while (end > 0 && IsContinuationByte(text_[end])) {
        --end;
    }
    Set(text_.substr(0, end), true);
}

void InputField::OnPointerClick(PointerEventData&) {
    if (IsInteractable()) {
        ActivateInputField();
    }
}

}  // namespace Engine
