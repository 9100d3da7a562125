/*
 * Draws a player's frames with SDL, either into a window or onto a surface in memory. Opening
 * starts SDL, makes the canvas, then attaches the painter to it and passes the canvas's size to
 * Screen. Each frame refits the canvas if Screen's size has moved, collects the scene as lists,
 * compares them with the previous frame's record and redraws the rectangle that differs before
 * showing the result. Both modes share this path: a set target_ means a window's canvas texture, a
 * set surface_ the offscreen one.
 */
#include "engine/sdl/SdlWindowRenderer.h"

#include <utility>

#include "engine/Camera.h"
#include "engine/Debug.h"
#include "engine/Player.h"
#include "engine/Rendering/SpriteRenderer.h"
#include "engine/Screen.h"
#include "engine/sdl/CanvasPass.h"
#include "engine/sdl/FrameDiff.h"
#include "engine/sdl/FrameView.h"
#include "engine/sdl/WorldPass.h"

namespace Engine::Sdl {

namespace {

constexpr Uint32 kCanvasFormat = SDL_PIXELFORMAT_ARGB8888;

}  // namespace

SdlWindowRenderer::SdlWindowRenderer(std::filesystem::path defaultFont)
    : defaultFont_(std::move(defaultFont)) {}

SdlWindowRenderer::~SdlWindowRenderer() {
    Close();
}

bool SdlWindowRenderer::Open(const WindowSettings& settings) {
    // Runs before the size check, so a rejected size also leaves an earlier window closed.
    Close();
    if (settings.width < 1 || settings.height < 1) {
        Debug::LogError("A window needs at least one pixel each way");
        return false;
    }
    // Copies, because OpenWindow overwrites them with the size the renderer really has. If
    // 1920x1080 is asked for and 1900x1000 is granted, the canvas, painter and Screen all get
    // 1900x1000.
    int width = settings.width;
    int height = settings.height;
    const bool opened =
        settings.offscreen ? OpenOffscreen(width, height) : OpenWindow(settings, width, height);
    // The helpers return at the first failure and leave what they had already made; Close frees
    // it.
    if (!opened) {
        Close();
        return false;
    }
    if (!painter_.Attach(renderer_, width, height, defaultFont_)) {
        Close();
        return false;
    }
    Screen::SetSize(width, height);
    return true;
}

bool SdlWindowRenderer::OpenOffscreen(int width, int height) {
    std::string error;
    // No video: only the event queue, which the input pump reads.
    if (!subsystem_.Start(SDL_INIT_EVENTS, error)) {
        Debug::LogError("The offscreen canvas cannot start SDL: " + error);
        return false;
    }
    surface_ = SDL_CreateRGBSurfaceWithFormat(0, width, height, 32, kCanvasFormat);
    renderer_ = surface_ ? SDL_CreateSoftwareRenderer(surface_) : nullptr;
    // Also catches a failed surface, since the renderer is then null too.
    if (!renderer_) {
        Debug::LogError(std::string("The offscreen canvas cannot be made: ") + SDL_GetError());
        return false;
    }
    return true;
}

bool SdlWindowRenderer::OpenWindow(const WindowSettings& settings, int& width, int& height) {
    std::string error;
    if (!subsystem_.Start(SDL_INIT_VIDEO, error)) {
        Debug::LogError("No window can open (" + error +
                        "); set SDL_VIDEODRIVER=offscreen or draw offscreen");
        return false;
    }
    window_ = SDL_CreateWindow(settings.title.c_str(), SDL_WINDOWPOS_UNDEFINED, SDL_WINDOWPOS_UNDEFINED,
                               width, height, SDL_WINDOW_RESIZABLE);
    if (!window_) {
        Debug::LogError(std::string("The window cannot be made: ") + SDL_GetError());
        return false;
    }
    renderer_ = SDL_CreateRenderer(window_, -1, SDL_RENDERER_ACCELERATED | SDL_RENDERER_TARGETTEXTURE);
    // Without an accelerated renderer a software one will do, but it too must support render
    // targets, as the canvas is one.
    if (!renderer_) {
        renderer_ = SDL_CreateRenderer(window_, -1, SDL_RENDERER_SOFTWARE | SDL_RENDERER_TARGETTEXTURE);
    }
    if (!renderer_) {
        Debug::LogError(std::string("The window has no renderer: ") + SDL_GetError());
        return false;
    }
    if (SDL_GetRendererOutputSize(renderer_, &width, &height) != 0) {
        SDL_GetWindowSize(window_, &width, &height);
    }
    float dpi = 0.0f;
    if (SDL_GetDisplayDPI(SDL_GetWindowDisplayIndex(window_), &dpi, nullptr, nullptr) == 0 && dpi > 0.0f) {
        Screen::SetDpi(dpi);
    }
    target_ = SdlTexture::Create(renderer_, kCanvasFormat, SDL_TEXTUREACCESS_TARGET, width, height);
    if (!target_) {
        Debug::LogError(std::string("The window's canvas cannot be made: ") + SDL_GetError());
        return false;
    }
    // Copying to the window then replaces its pixels outright, whatever alpha the canvas holds.
    SDL_SetTextureBlendMode(target_.get(), SDL_BLENDMODE_NONE);
    // Some drivers lose what render targets hold (a device reset): the next frame draws it all.
    SDL_AddEventWatch(&SdlWindowRenderer::WatchResets, this);
    watching_ = true;
    return true;
}

// Only marks the last frame as invalid; the redraw waits for the next RenderFrame. SDL ignores
// what an event watch returns.
int SDLCALL SdlWindowRenderer::WatchResets(void* self, SDL_Event* event) {
    if (event->type == SDL_RENDER_TARGETS_RESET || event->type == SDL_RENDER_DEVICE_RESET) {
        static_cast<SdlWindowRenderer*>(self)->Invalidate();
    }
    return 0;
}

// In a window the new texture is made before the old one is let go, so on failure the old canvas
// stays, the frame is skipped and the next one tries again. An offscreen failure closes the
// renderer, and later frames return at once.
bool SdlWindowRenderer::FitCanvas(int width, int height) {
    if (width == painter_.width() && height == painter_.height()) {
        return true;
    }
    if (window_) {
        SdlTexture target =
            SdlTexture::Create(renderer_, kCanvasFormat, SDL_TEXTUREACCESS_TARGET, width, height);
        if (!target) {
            Debug::LogError(std::string("The window's canvas cannot take its new size: ") + SDL_GetError());
            return false;
        }
        SDL_SetTextureBlendMode(target.get(), SDL_BLENDMODE_NONE);
        target_ = std::move(target);
        painter_.Resize(width, height);
        return true;
    }
    // Offscreen, a software renderer draws on one surface: both are made anew (with the textures).
    painter_.Detach();
    // The renderer draws on the surface, so it has to go first.
    SDL_DestroyRenderer(renderer_);
    renderer_ = nullptr;
    SDL_FreeSurface(surface_);
    surface_ = nullptr;
    if (!OpenOffscreen(width, height) || !painter_.Attach(renderer_, width, height, defaultFont_)) {
        Close();
        return false;
    }
    return true;
}

void SdlWindowRenderer::RenderFrame(Player& player) {
    if (!renderer_ || !FitCanvas(Screen::width(), Screen::height())) {
        return;
    }
    if (target_) {
        SDL_SetRenderTarget(renderer_, target_.get());
    }
    // The renderer runs in the player's late frame hook, where that player is the current one.
    const Camera* camera = Camera::main();
    world_ = SpriteRenderer::InDrawOrder(player);
    UiDrawList::Collect(player, canvases_);
    const int width = painter_.width();
    const int height = painter_.height();
    const FrameView view{player, camera, width, height, world_, canvases_};
    WorldPass::Collect(view, quads_);
    FrameDiff::Record(quads_, canvases_, width, height, drawn_);
    const Color background = camera ? camera->backgroundColor() : Color::black();
    // The canvas keeps the last frame: only what changed since is drawn again (all of it after a
    // new canvas or background).
    const bool all = painter_.TakeDrawn() || !lastValid_ || width != lastWidth_ || height != lastHeight_ ||
                     !(background == lastBackground_);
    const SDL_Rect changed = all ? SDL_Rect{0, 0, width, height} : FrameDiff::Changed(lastDrawn_, drawn_);
    // An empty rectangle means nothing changed: drawing is skipped, but the canvas is still shown
    // and the frame counted.
    if (changed.w > 0 && changed.h > 0) {
        painter_.BeginFrame();
        // On an 800x600 canvas, a change of 100x50 at (10, 20) is limited to that part, while
        // 900x700 at (-5, -5) covers everything and needs no limit.
        const bool whole = changed.x <= 0 && changed.y <= 0 && changed.w >= width && changed.h >= height;
        if (!whole) {
            painter_.LimitTo(changed);
        }
        painter_.Clear(background);
        WorldPass::Draw(quads_, painter_);
        CanvasPass::Draw(view, painter_);
        painter_.Unlimit();
        (void)painter_.TakeDrawn();  // this frame's own drawing
    }
    // This frame's record becomes the one to compare with next time, and the older vector's
    // storage is reused.
    std::swap(lastDrawn_, drawn_);
    drawn_.clear();
    lastValid_ = true;
    lastWidth_ = width;
    lastHeight_ = height;
    lastBackground_ = background;
    quads_.clear();
    canvases_.clear();  // holds the UI's sprites and textures: not beyond the frame
    if (window_) {
        SDL_SetRenderTarget(renderer_, nullptr);
        // The whole canvas is copied even after a small change, because SDL doesn't keep the back
        // buffer's contents after a present.
        SDL_RenderCopy(renderer_, target_.get(), nullptr, nullptr);
        SDL_RenderPresent(renderer_);
    } else {
        // SDL may batch drawing commands; flushing carries them out on the surface.
        SDL_RenderFlush(renderer_);
    }
    ++frames_;
}

SurfacePtr SdlWindowRenderer::ReadPixels() {
    if (!renderer_) {
        return nullptr;
    }
    if (surface_) {
        SDL_RenderFlush(renderer_);
        return SurfacePtr(SDL_ConvertSurfaceFormat(surface_, SDL_PIXELFORMAT_RGBA32, 0));
    }
    SurfacePtr copy(
        SDL_CreateRGBSurfaceWithFormat(0, painter_.width(), painter_.height(), 32, SDL_PIXELFORMAT_RGBA32));
    if (!copy) {
        return nullptr;
    }
    // The caller's render target is put back afterwards, even when the read fails.
    SDL_Texture* previous = SDL_GetRenderTarget(renderer_);
    SDL_SetRenderTarget(renderer_, target_.get());
    const int read =
        SDL_RenderReadPixels(renderer_, nullptr, SDL_PIXELFORMAT_RGBA32, copy->pixels, copy->pitch);
    SDL_SetRenderTarget(renderer_, previous);
    if (read != 0) {
        return nullptr;
    }
    return copy;
}

// Can be called repeatedly or on a half-opened renderer, as each handle is checked and then
// nulled. The order matters: the watch goes first because it holds this object's address, and
// textures go before the renderer, since destroying a renderer frees its textures and would leave
// target_ with a dangling pointer. SDL itself stops last.
void SdlWindowRenderer::Close() {
    if (watching_) {
        SDL_DelEventWatch(&SdlWindowRenderer::WatchResets, this);
        watching_ = false;
    }
    painter_.Detach();
    lastValid_ = false;
    lastDrawn_.clear();
    target_.Reset();
    world_.clear();
    canvases_.clear();
    if (renderer_) {
        SDL_DestroyRenderer(renderer_);
        renderer_ = nullptr;
    }
    if (surface_) {
        SDL_FreeSurface(surface_);
        surface_ = nullptr;
    }
    if (window_) {
        SDL_DestroyWindow(window_);
        window_ = nullptr;
    }
    subsystem_.Stop();
}

}  // namespace Engine::Sdl
