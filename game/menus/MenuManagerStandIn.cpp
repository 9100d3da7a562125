#include "game/menus/MenuManagerStandIn.h"

#include "base/Text.h"
#include "engine/Debug.h"

void MenuManagerStandIn::Present(std::string_view menu, bool waitAnimationEnd) {
    Engine::Debug::Log("Menu request: present " + std::string(menu) + " (waitAnimationEnd " +
                       std::string(Base::BoolText(waitAnimationEnd)) + ")");
    requests_.push_back(Request{Request::Kind::Present, std::string(menu), waitAnimationEnd});
}

void MenuManagerStandIn::Close(std::string_view menu) {
    Engine::Debug::Log("Menu request: close " + std::string(menu));
    requests_.push_back(Request{Request::Kind::Close, std::string(menu), false});
}
