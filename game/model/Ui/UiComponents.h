#pragma once

#include <functional>
#include <string>

#include "game/model/Catalogue/Catalogue.h"
#include "game/model/Records/ObjectRef.h"

// The components of the ui context: the contents of the generic popup and dialog, and a selected
// item. One row per component in index order (see Catalogue.h).

// clang-format off
#define UI_COMPONENTS(X)                                                                                 \
    X(ButtonAction,         buttonAction,         ButtonActionComponent,         VALUE,    UNIQUE, OWN)  \
    X(ButtonActionListener, buttonActionListener, ButtonActionListenerComponent, LISTENER, MANY,   OWN)  \
    X(ButtonText,           buttonText,           ButtonTextComponent,           VALUE,    UNIQUE, OWN)  \
    X(ButtonTextListener,   buttonTextListener,   ButtonTextListenerComponent,   LISTENER, MANY,   OWN)  \
    X(CloseButton,          closeButton,          CloseButtonComponent,          FLAG,     UNIQUE, OWN)  \
    X(CloseButtonListener,  closeButtonListener,  CloseButtonListenerComponent,  LISTENER, MANY,   OWN)  \
    X(GenericDialog,        genericDialog,        GenericDialogComponent,        FLAG,     UNIQUE, OWN)  \
    X(GenericPopup,         genericPopup,         GenericPopupComponent,         FLAG,     UNIQUE, OWN)  \
    X(GenericPopupListener, genericPopupListener, GenericPopupListenerComponent, LISTENER, MANY,   OWN)  \
    X(InfoImage,            infoImage,            InfoImageComponent,            VALUE,    UNIQUE, OWN)  \
    X(InfoImageListener,    infoImageListener,    InfoImageListenerComponent,    LISTENER, MANY,   OWN)  \
    X(InfoText,             infoText,             InfoTextComponent,             VALUE,    UNIQUE, OWN)  \
    X(InfoTextListener,     infoTextListener,     InfoTextListenerComponent,     LISTENER, MANY,   OWN)  \
    X(SelectedItem,         selectedItem,         SelectedItemComponent,         VALUE,    UNIQUE, OWN)  \
    X(TitleText,            titleText,            TitleTextComponent,            VALUE,    UNIQUE, OWN)  \
    X(TitleTextListener,    titleTextListener,    TitleTextListenerComponent,    LISTENER, MANY,   OWN)

// What the popup's button does; none hides the button.
#define COMPONENT_FIELDS_ButtonActionComponent(F) F(std::function<void()>, value, Value)
// The label of the popup's button.
#define COMPONENT_FIELDS_ButtonTextComponent(F) F(std::string, value, Value)
// The image of the popup; none hides it.
#define COMPONENT_FIELDS_InfoImageComponent(F) F(SpriteRef, sprite, Sprite)
// The body text of the popup, and the text of the dialog.
#define COMPONENT_FIELDS_InfoTextComponent(F) F(std::string, value, Value)
// The id of a selected item.
#define COMPONENT_FIELDS_SelectedItemComponent(F) F(std::string, id, Id)
// The title of the popup.
#define COMPONENT_FIELDS_TitleTextComponent(F) F(std::string, value, Value)
// clang-format on

UI_COMPONENTS(TS_DEFINE_COMPONENT)
