#pragma once

#include "engine/Object.h"
#include "engine/Tween/Tween.h"
#include "engine/UI/Button.h"
#include "engine/UI/Label.h"
#include "game/menus/MenuSystem/Menu.h"

// The credits popup: the text of "Data/credits" rising up the screen. At each appearance the text
// waits, hidden, at world y -28; 0.01 s after the appear has completed it shows and rises to world
// y 60 over 20 s. The back button and the full-screen background both close it.
class CreditsMenu final : public Corvane::MenuSystem::Menu {
public:
    static constexpr const char* CreditsResource = "Data/credits";
    static constexpr float StartY = -28.0f;
    static constexpr float EndY = 60.0f;
    static constexpr float StartDelay = 0.01f;
    static constexpr float ScrollSeconds = 20.0f;

    // Scene data.
    Engine::Ref<Engine::Button> backButton;
    Engine::Ref<Engine::Button> background;
    Engine::Ref<Engine::Label> credits;

    // The delayed start of the scroll (empty before the first appear has completed).
    const Engine::TweenHandle& tween() const { return tween_; }

protected:
    void Awake() override;
    void Start() override;
    void OnBeforeAppear() override;
    void OnAfterAppear() override;
    void OnBeforeDisappear() override;
    void OnDestroy() override;

private:
    void OnBack();
    void StopScroll();

    Engine::TweenHandle tween_;
    Engine::UiEvent<>::Listener back_;
};
