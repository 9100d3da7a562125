#pragma once

#include <span>

namespace Engine {
class Camera;
class Player;
class SpriteRenderer;
}  // namespace Engine

namespace Engine::Sdl {

// What one frame draws, read-only, as the frame left the scene. Each pass of the renderer reads it
// and draws through the painter; no pass changes the scene.
struct FrameView {
    const Player& player;
    // The main camera; nullptr when the scene has none (the frame is black, the world not drawn).
    const Camera* camera = nullptr;
    // The canvas in pixels (the Screen's size).
    int width = 0;
    int height = 0;
    // The world's sprite renderers, bottom first (SpriteRenderer::InDrawOrder).
    std::span<const SpriteRenderer* const> world;
};

}  // namespace Engine::Sdl
