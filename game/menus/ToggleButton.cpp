/*
 * Finds the image once on waking and swaps its sprite on each toggle.
 */
#include "game/menus/ToggleButton.h"

#include "engine/Debug.h"
#include "engine/GameObject.h"
#include "engine/Transform.h"
#include "engine/UI/Image.h"

void ToggleButton::Awake() {
    Engine::Transform* child = transform()->GetChild(0);
    if (!child) {
        Engine::Debug::LogError("ToggleButton on " + name() + " needs a child with the image to switch");
        return;
    }
    targetImage_ = child->gameObject()->GetComponent<Engine::Image>();
}

void ToggleButton::Toggle(bool value) {
    isOn_ = value;
    // A call before Awake has found the image only records the state; the picture follows from the
    // next call on.
    if (Engine::Image* image = targetImage_.Get()) {
        image->sprite(value ? onSprite : offSprite);
    }
}
