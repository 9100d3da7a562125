#pragma once

#include <cstddef>
#include <memory>
#include <vector>

#include "engine/Behaviour.h"
#include "engine/Math/Color.h"
#include "engine/Sprite.h"

namespace Engine {

class Player;

// Draws a sprite in the world at its object's transform, tinted by its colour (alpha included), in
// the drawing order given by DrawOrder.
class SpriteRenderer final : public Behaviour {
public:
    const std::shared_ptr<const Sprite>& sprite() const { return sprite_; }
    void sprite(std::shared_ptr<const Sprite> value) { sprite_ = std::move(value); }
    Color color() const { return color_; }
    void color(Color value) { color_ = value; }
    int sortingOrder() const { return sortingOrder_; }
    void sortingOrder(int value) { sortingOrder_ = value; }

    // The live renderers of the player's scene that have a sprite, bottom first: what a frame draws
    // in the world, in that order.
    static std::vector<const SpriteRenderer*> InDrawOrder(Player& player);

protected:
    void OnEnable() override;
    void OnDisable() override;

private:
    std::shared_ptr<const Sprite> sprite_;
    Color color_ = Color::white();
    int sortingOrder_ = 0;
    std::size_t slot_ = 0;  // its place in the player's list of live renderers while enabled
};

}  // namespace Engine
