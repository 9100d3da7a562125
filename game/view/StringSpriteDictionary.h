#pragma once

#include <memory>
#include <string>

#include "engine/Sprite.h"
#include "game/view/SerializableDictionary.h"

// Sprite name to sprite: the table inside a sprite loader.
class StringSpriteDictionary final
    : public SerializableDictionary<std::string, std::shared_ptr<const Engine::Sprite>> {
public:
    StringSpriteDictionary() = default;
};
