#pragma once

#include <SDL.h>

#include <cstdint>
#include <filesystem>
#include <vector>

#include "engine/Backend/WindowRenderer.h"
#include "engine/UI/UiDrawList.h"
#include "engine/sdl/FrameDiff.h"
#include "engine/sdl/SdlPainter.h"
#include "engine/sdl/SdlSubsystem.h"
#include "engine/sdl/SdlTextPainter.h"
#include "engine/sdl/SdlTexture.h"

namespace Engine {
class SpriteRenderer;
}

namespace Engine::Sdl {

// The SDL window and renderer. A frame is drawn in passes over a read-only view of the scene
// (FrameView): clear with the main camera's background colour (black without a main camera), the
// world (WorldPass), then the UI (CanvasPass). The canvas keeps the last frame, and a frame draws
// again only the part that changed (FrameDiff), with the same pixels as a whole redraw. Collecting the UI's
// drawing list first brings the root canvases up to date with the screen (as every frame and ray-cast does).
//
// In a window the frame is drawn into a texture of the Screen's size that is then shown in the
// window, so the last frame can be read back at any time (screenshots). Offscreen
// (WindowSettings::offscreen) there is no window and no display: a software renderer draws on a
// surface in memory. The canvas follows Screen's size: when the window reports a new size, the
// next frame is drawn at it.
//
// The frame rate is the player's (Player::Run paces frames to its target rate, 60 by default);
// presenting does not wait for the display.
class SdlWindowRenderer final : public IWindowRenderer {
public:
    explicit SdlWindowRenderer(std::filesystem::path defaultFont = SdlTextPainter::kDefaultFontFile);
    ~SdlWindowRenderer() override;
    SdlWindowRenderer(const SdlWindowRenderer&) = delete;
    SdlWindowRenderer& operator=(const SdlWindowRenderer&) = delete;

    // Opens the window (or the offscreen canvas) and sets Screen's size (and, in a window, its dpi).
    // False with an error line when SDL cannot, or when the labels' default font is missing;
    // nothing stays open then. Opening an open renderer closes it first.
    [[nodiscard]] bool Open(const WindowSettings& settings) override;
    void RenderFrame(Player& player) override;
    // Frees every texture and font, the renderer and the window.
    void Close() override;
    bool isOpen() const override { return renderer_ != nullptr; }

    bool offscreen() const { return surface_ != nullptr; }
    SDL_Window* window() const { return window_; }
    SDL_Renderer* renderer() const { return renderer_; }
    // The canvas's size in pixels.
    int width() const { return painter_.width(); }
    int height() const { return painter_.height(); }
    // The primitives the passes draw with.
    SdlPainter& painter() { return painter_; }
    std::int64_t framesRendered() const { return frames_; }
    // For drawing on the renderer directly, behind the painter: the canvas no longer holds the
    // last frame, and the next frame draws all of it.
    void Invalidate() { lastValid_ = false; }

    // A copy of what the canvas holds now (RGBA bytes in memory order, SDL_PIXELFORMAT_RGBA32), or
    // nullptr when closed or when SDL cannot read it back.
    SurfacePtr ReadPixels();

private:
    [[nodiscard]] bool OpenOffscreen(int width, int height);
    [[nodiscard]] bool OpenWindow(const WindowSettings& settings, int& width, int& height);
    // Makes the canvas the Screen's size.
    [[nodiscard]] bool FitCanvas(int width, int height);
    static int SDLCALL WatchResets(void* self, SDL_Event* event);

    std::filesystem::path defaultFont_;
    SdlSubsystem subsystem_;
    SDL_Window* window_ = nullptr;
    SDL_Renderer* renderer_ = nullptr;
    SDL_Surface* surface_ = nullptr;  // offscreen: the canvas itself
    SdlTexture target_;               // in a window: the canvas, shown after each frame
    SdlPainter painter_;
    std::vector<const SpriteRenderer*> world_;
    std::vector<UiDrawCanvas> canvases_;
    std::vector<WorldPass::Quad> quads_;
    // What the canvas shows (the last frame's drawing calls), and this frame's.
    std::vector<FrameDiff::Entry> lastDrawn_;
    std::vector<FrameDiff::Entry> drawn_;
    bool lastValid_ = false;
    bool watching_ = false;  // of the renderer's resets, in a window
    int lastWidth_ = 0;
    int lastHeight_ = 0;
    Color lastBackground_;
    std::int64_t frames_ = 0;
};

}  // namespace Engine::Sdl
