#pragma once

namespace Engine {
class SpriteRenderer;
}

// Colour operations on sprite renderers.
class SpriteExtensions {
public:
    // The renderer's colour keeps its red, green and blue and takes the alpha.
    static void SetAlpha(Engine::SpriteRenderer& spriteRenderer, float alpha);
};
