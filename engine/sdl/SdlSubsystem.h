#pragma once

#include <SDL.h>

#include <string>

namespace Engine::Sdl {

// A hold on SDL subsystems (SDL counts its users per subsystem): started with Start, given back
// with Stop or on destruction. The last hold given back shuts SDL down completely, with what it
// loaded on the way (desktop bus, input method, display libraries).
class SdlSubsystem {
public:
    SdlSubsystem() = default;
    ~SdlSubsystem() { Stop(); }
    SdlSubsystem(const SdlSubsystem&) = delete;
    SdlSubsystem& operator=(const SdlSubsystem&) = delete;

    // Starts the subsystems (SDL_INIT_* flags); false when SDL cannot, with SDL's reason in error.
    [[nodiscard]] bool Start(Uint32 flags, std::string& error) {
        Stop();
        if (SDL_InitSubSystem(flags) != 0) {
            error = SDL_GetError();
            return false;
        }
        flags_ = flags;
        return true;
    }
    void Stop() {
        if (flags_ != 0) {
            SDL_QuitSubSystem(flags_);
            flags_ = 0;
            if (SDL_WasInit(SDL_INIT_EVERYTHING) == 0) {
                SDL_Quit();
            }
        }
    }
    bool started() const { return flags_ != 0; }

private:
    Uint32 flags_ = 0;
};

}  // namespace Engine::Sdl
