/*
 * Fills the feature with seven event systems that share one set of contexts. Each is created on
 * the heap and its ownership passes straight into Add.
 */
#include "game/model/Events/UiEventSystems.h"

#include <memory>

#include "game/model/Events/EventSystems.h"

UiEventSystems::UiEventSystems(Contexts& contexts) {
    Add(std::make_unique<ButtonActionEventSystem>(contexts));
    Add(std::make_unique<ButtonTextEventSystem>(contexts));
    Add(std::make_unique<CloseButtonEventSystem>(contexts));
    Add(std::make_unique<GenericPopupEventSystem>(contexts));
    Add(std::make_unique<InfoImageEventSystem>(contexts));
    Add(std::make_unique<InfoTextEventSystem>(contexts));
    Add(std::make_unique<TitleTextEventSystem>(contexts));
}
