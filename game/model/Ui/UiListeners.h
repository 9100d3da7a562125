#pragma once

#include <functional>
#include <string>

#include "ecs/Listeners.h"
#include "game/model/Records/ObjectRef.h"
#include "game/model/Ui/UiComponents.h"
#include "game/model/Ui/UiForward.h"

// The listeners of the ui context's events: the changed entity, then the component's fields (the
// entity alone for a flag). The listener components that hold their lists follow the interfaces.

class IButtonActionListener {
public:
    virtual ~IButtonActionListener() = default;
    virtual void OnButtonAction(UiEntity& entity, const std::function<void()>& value) = 0;
};

class IButtonTextListener {
public:
    virtual ~IButtonTextListener() = default;
    virtual void OnButtonText(UiEntity& entity, const std::string& value) = 0;
};

class ICloseButtonListener {
public:
    virtual ~ICloseButtonListener() = default;
    virtual void OnCloseButton(UiEntity& entity) = 0;
};

class IGenericPopupListener {
public:
    virtual ~IGenericPopupListener() = default;
    virtual void OnGenericPopup(UiEntity& entity) = 0;
};

class IInfoImageListener {
public:
    virtual ~IInfoImageListener() = default;
    virtual void OnInfoImage(UiEntity& entity, const SpriteRef& sprite) = 0;
};

class IInfoTextListener {
public:
    virtual ~IInfoTextListener() = default;
    virtual void OnInfoText(UiEntity& entity, const std::string& value) = 0;
};

class ITitleTextListener {
public:
    virtual ~ITitleTextListener() = default;
    virtual void OnTitleText(UiEntity& entity, const std::string& value) = 0;
};

UI_COMPONENTS(TS_DEFINE_LISTENER_COMPONENTS)
