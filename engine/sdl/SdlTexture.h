#pragma once

#include <SDL.h>

#include <atomic>
#include <memory>
#include <utility>

namespace Engine::Sdl {

// Owns one SDL texture. Every texture of the back end is made through here, so LiveCount tells
// how many exist: after the renderer closes it is 0.
class SdlTexture {
public:
    SdlTexture() = default;
    ~SdlTexture() { Reset(); }
    SdlTexture(SdlTexture&& other) noexcept : texture_(std::exchange(other.texture_, nullptr)) {}
    SdlTexture& operator=(SdlTexture&& other) noexcept {
        if (this != &other) {
            Reset();
            texture_ = std::exchange(other.texture_, nullptr);
        }
        return *this;
    }
    SdlTexture(const SdlTexture&) = delete;
    SdlTexture& operator=(const SdlTexture&) = delete;

    // An empty texture on failure (SDL_GetError tells why).
    static SdlTexture FromSurface(SDL_Renderer* renderer, SDL_Surface* surface) {
        return SdlTexture(SDL_CreateTextureFromSurface(renderer, surface));
    }
    static SdlTexture Create(SDL_Renderer* renderer, Uint32 format, int access, int width, int height) {
        return SdlTexture(SDL_CreateTexture(renderer, format, access, width, height));
    }

    SDL_Texture* get() const { return texture_; }
    explicit operator bool() const { return texture_ != nullptr; }
    void Reset() {
        if (texture_) {
            SDL_DestroyTexture(texture_);
            texture_ = nullptr;
            Live().fetch_sub(1, std::memory_order_relaxed);
        }
    }

    // Textures made and not yet destroyed, in the whole process.
    static int LiveCount() { return Live().load(std::memory_order_relaxed); }

private:
    explicit SdlTexture(SDL_Texture* texture) : texture_(texture) {
        if (texture_) {
            Live().fetch_add(1, std::memory_order_relaxed);
        }
    }
    static std::atomic<int>& Live() {
        static std::atomic<int> live{0};
        return live;
    }

    SDL_Texture* texture_ = nullptr;
};

// Frees an SDL surface.
struct SurfaceDeleter {
    void operator()(SDL_Surface* surface) const { SDL_FreeSurface(surface); }
};
using SurfacePtr = std::unique_ptr<SDL_Surface, SurfaceDeleter>;

}  // namespace Engine::Sdl
