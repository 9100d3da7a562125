/*
 * Sets a sprite renderer's alpha by reading its colour, changing it and writing it back.
 */
#include "game/view/SpriteExtensions.h"

#include "engine/Rendering/SpriteRenderer.h"

void SpriteExtensions::SetAlpha(Engine::SpriteRenderer& spriteRenderer, float alpha) {
    Engine::Color c = spriteRenderer.color();
    c.a = alpha;
    spriteRenderer.color(c);
}
