/*
 * Records menu requests in order and, with autoplay on, answers two of them: the main menu starts
 * the current level, and the game-over popup arms a touch handler that restarts the game once. The
 * handler's id doubles as state, being non-zero exactly while a restart is awaited.
 */
#include "game/menus/MenuManagerStandIn.h"

#include "base/Text.h"
#include "engine/Debug.h"
#include "engine/Input/Touch.h"
#include "game/rules/IMain.h"
#include "game/rules/Menus.h"
#include "game/rules/PlayerUtils.h"

void MenuManagerStandIn::Present(std::string_view menu, bool waitAnimationEnd) {
    Engine::Debug::Log("Menu request: present " + std::string(menu) + " (waitAnimationEnd " +
                       std::string(Base::BoolText(waitAnimationEnd)) + ")");
    // Recorded before Play is called below, so a request made during that call lands after this
    // one.
    requests_.push_back(Request{Request::Kind::Present, std::string(menu), waitAnimationEnd});
    if (!autoPlay_) {
        return;
    }
    if (menu == Menus::MainMenu) {
        // The main menu's play button, pressed at once.
        if (IMain* main = IMain::Instance()) {
            main->Play(PlayerUtils::GetCurrentLevel());
        }
    } else if (menu == Menus::FailedPopup) {
        AwaitRestart();
    }
}

void MenuManagerStandIn::Close(std::string_view menu) {
    Engine::Debug::Log("Menu request: close " + std::string(menu));
    requests_.push_back(Request{Request::Kind::Close, std::string(menu), false});
}

void MenuManagerStandIn::autoPlay(bool value) {
    autoPlay_ = value;
    if (!autoPlay_) {
        // Switching autoplay off also drops a restart already being awaited.
        StopAwaitingRestart();
    }
}

void MenuManagerStandIn::AwaitRestart() {
    // A second game-over request keeps the existing handler; adding another would overwrite the
    // only id by which the first can be removed.
    if (restartHandler_ != 0) {
        return;
    }
    // Fingers of this frame have been delivered already: the handler sees the next one only.
    const Engine::Ref<MenuManagerStandIn> self(this);
    restartHandler_ = Engine::Touch::fingerDown().Add([self](const Engine::Finger&) {
        MenuManagerStandIn* manager = self.Get();
        if (!manager) {
            return;
        }
        // Unsubscribing before the restart makes one touch restart the game only once.
        manager->StopAwaitingRestart();
        // The game-over popup's retry button.
        if (IMain* main = IMain::Instance()) {
            main->Restart();
        }
    });
}

void MenuManagerStandIn::StopAwaitingRestart() {
    if (restartHandler_ != 0) {
        Engine::Touch::fingerDown().Remove(restartHandler_);
        restartHandler_ = 0;
    }
}

void MenuManagerStandIn::OnDestroy() {
    StopAwaitingRestart();
}
