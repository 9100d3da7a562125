/*
 * Loads the credits text once and scrolls it anew at each appearance. The label is placed and
 * hidden before the popup appears, then a short delayed call shows it and starts the move. The
 * scroll is stopped both on a tap and before the popup disappears.
 */
#include "game/menus/CreditsMenu.h"

#include "engine/Debug.h"
#include "engine/GameObject.h"
#include "engine/Resources.h"
#include "engine/TextAsset.h"
#include "engine/Transform.h"
#include "game/menus/MenuFeedback.h"
#include "game/menus/MenuSystem/MenuManager.h"
#include "game/rules/Constants.h"

void CreditsMenu::Awake() {
    Engine::Label* label = credits.Get();
    if (!label) {
        return;
    }
    // A missing resource is only logged, and the label keeps its scene text.
    if (std::shared_ptr<const Engine::TextAsset> text = Engine::Resources::LoadText(CreditsResource)) {
        label->text(text->text());
    } else {
        Engine::Debug::LogWarning(std::string("No credits: the resource ") + CreditsResource + " is missing");
    }
}

void CreditsMenu::Start() {
    // The listener captures a bare this, so it is kept in a member for OnDestroy to remove from
    // both buttons; left there, it could call into a destroyed menu.
    back_ = [this] { OnBack(); };
    if (Engine::Button* b = backButton.Get()) {
        b->onClick().AddListener(back_);
    }
    if (Engine::Button* b = background.Get()) {
        b->onClick().AddListener(back_);
    }
}

void CreditsMenu::OnBeforeAppear() {
    if (Engine::Label* label = credits.Get()) {
        Engine::Transform* t = label->transform();
        // Only x is kept from the current position; y returns to the start and z becomes 0.
        t->position(Engine::Vector3(t->position().x, StartY, 0.0f));
        label->gameObject()->SetActive(false);
    }
}

void CreditsMenu::OnAfterAppear() {
    const Engine::Ref<Engine::Label> label = credits;
    // The label is captured as a Ref because it may be gone when the delay ends. The move covers
    // 88 units in 20 s, 4.4 a second on average.
    tween_ = Engine::Tween::DelayedCall(gameObject(), StartDelay, [label] {
        if (Engine::Label* l = label.Get()) {
            l->gameObject()->SetActive(true);
            const Engine::Vector3 at = l->transform()->position();
            (void)Engine::Tween::Move(l->gameObject(), Engine::Vector3(at.x, EndY, at.z), ScrollSeconds);
        }
    });
}

void CreditsMenu::OnBeforeDisappear() {
    StopScroll();
}

// Both cancels are needed: the handle covers the delayed call, while the move it starts keeps no
// handle and is reached through the label's game object.
void CreditsMenu::StopScroll() {
    Engine::Tween::Cancel(tween_);
    if (Engine::Label* label = credits.Get()) {
        (void)Engine::Tween::Cancel(label->gameObject());
    }
}

void CreditsMenu::OnBack() {
    StopScroll();
    Corvane::MenuSystem::MenuFeedback::Sound(Constants::Audio::UI_TAP);
    if (Corvane::MenuSystem::MenuManager* manager = menuManager()) {
        manager->Close<CreditsMenu>();
    }
}

void CreditsMenu::OnDestroy() {
    if (Engine::Button* b = backButton.Get()) {
        b->onClick().RemoveListener(back_);
    }
    if (Engine::Button* b = background.Get()) {
        b->onClick().RemoveListener(back_);
    }
}
