#pragma once

#include <memory>

#include "engine/Behaviour.h"
#include "engine/Object.h"
#include "engine/UI/Image.h"

namespace Engine {
class Sprite;
}  // namespace Engine

// A two-state picture: the image of the object's first child shows the on or the off sprite.
class ToggleButton final : public Engine::Behaviour {
public:
    // Scene data.
    std::shared_ptr<const Engine::Sprite> onSprite;
    std::shared_ptr<const Engine::Sprite> offSprite;

    bool isOn() const { return isOn_; }
    Engine::Image* targetImage() const { return targetImage_.Get(); }

    // isOn = value; the target image, when there is one, shows the matching sprite.
    void Toggle(bool value);

protected:
    // The target image is the image of the first child (the object must have a child).
    void Awake() override;

private:
    bool isOn_ = false;
    Engine::Ref<Engine::Image> targetImage_;
};
