#pragma once

#include "ecs/Context.h"
#include "game/model/Ui/UiEntity.h"
#include "game/model/Ui/UiListeners.h"
#include "game/model/Ui/UiMatcher.h"

// The ui context ("Ui"), with the context-level accessors of its uniques (ButtonAction, ButtonText,
// CloseButton, GenericDialog, GenericPopup, InfoImage, InfoText, SelectedItem, TitleText).
class UiContext : public Ecs::ContextOf<UiEntity> {
    using EntityClass = UiEntity;
    using Matchers = UiMatcher;

public:
    UiContext();

    UI_COMPONENTS(TS_CONTEXT_MEMBERS)
};
