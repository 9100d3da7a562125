#pragma once

#include <memory>
#include <vector>

#include "engine/Object.h"
#include "engine/Sprite.h"
#include "engine/UI/Button.h"
#include "engine/UI/Image.h"
#include "game/menus/MenuSystem/Menu.h"

namespace Corvane::MenuSystem {

// A picture book of tutorial pages with previous, next and close; next on the last page closes it.
// The game never presents it.
class TutorialMenu final : public Menu {
public:
    // Scene data.
    Engine::Ref<Engine::Button> previous;
    Engine::Ref<Engine::Button> next;
    Engine::Ref<Engine::Button> close;
    Engine::Ref<Engine::Image> tutorialImage;
    std::vector<std::shared_ptr<const Engine::Sprite>> tutorials;

    // The page shown.
    int tutorialStep = 0;

    // The next page, or the menu closed after the last one.
    void OnNext();
    // The page before, staying on the first one.
    void OnPrevious();
    void OnClose();

protected:
    void Start() override;
    void OnBeforeAppear() override;
    void OnDestroy() override;

private:
    // Only for a page of the book: previous shown except on the first page, next except on the
    // last, the page's picture.
    void ShowPage(int step);

    Engine::UiEvent<>::Listener nextListener_;
    Engine::UiEvent<>::Listener closeListener_;
};

}  // namespace Corvane::MenuSystem
