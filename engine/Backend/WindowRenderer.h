#pragma once

#include <string>

namespace Engine {

class Player;

struct WindowSettings {
    int width = 1080;
    int height = 1920;
    std::string title = "Tessara";
    // Draw into memory instead of a window on a display (CI, screenshots).
    bool offscreen = false;
};

// The window and the renderer behind it. Open sets Screen to the window's size; RenderFrame draws
// the player's scene as the frame left it (clear with the main camera's colour, world sprites in
// SpriteRenderer::InDrawOrder, then the UI).
class IWindowRenderer {
public:
    virtual ~IWindowRenderer() = default;
    [[nodiscard]] virtual bool Open(const WindowSettings& settings) = 0;
    virtual void RenderFrame(Player& player) = 0;
    virtual void Close() = 0;
    virtual bool isOpen() const = 0;
};

// No window: a headless frame renders nothing.
class HeadlessWindowRenderer final : public IWindowRenderer {
public:
    [[nodiscard]] bool Open(const WindowSettings& settings) override;
    void RenderFrame(Player&) override {}
    void Close() override { open_ = false; }
    bool isOpen() const override { return open_; }

private:
    bool open_ = false;
};

}  // namespace Engine
