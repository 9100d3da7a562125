#pragma once

#include <SDL.h>

#include <array>
#include <memory>
#include <vector>

#include "engine/Math/Color.h"
#include "engine/Math/Rect.h"
#include "engine/Math/Vector2.h"
#include "engine/UI/UiDrawList.h"
#include "engine/sdl/WorldPass.h"

namespace Engine::Sdl {

// What one frame drew, one entry per drawing call in drawing order, kept so that the next frame
// redraws only the part of the canvas that changed. A pixel outside the bounds of every entry
// that differs between two frames (compared position by position; entries past the shorter list
// differ) is covered by the same calls in the same order in both, so it keeps its colour. The
// part to redraw is then widened until it holds every entry it touches whole: each entry is drawn
// unclipped by it, so its pixels are exactly those of a full redraw.
class FrameDiff {
public:
    struct Entry {
        enum class Kind : unsigned char { Sprite, Texture, Label };
        Kind kind = Kind::Sprite;
        // The sprite, render texture or font drawn (compared by identity, not kept alive).
        std::weak_ptr<const void> resource;
        std::array<Vector2, 4> corners{};
        Color tint;
        bool clipped = false;
        Rect clip;
        std::vector<UiDrawRun> runs;
        // The pixels the call may touch (y down, on the canvas); empty when none.
        SDL_Rect bounds{0, 0, 0, 0};
    };

    // The entries of a frame: the world's quads, then the UI's items, on a canvas of that size.
    static void Record(const std::vector<WorldPass::Quad>& world, const std::vector<UiDrawCanvas>& canvases,
                       int width, int height, std::vector<Entry>& out);

    // The part of the canvas to redraw after `before` to show `now` (both recorded on the same
    // canvas), widened to hold whole every entry of `now` it touches; empty when nothing changed.
    // A render texture's pixels may change without its entry changing: its entry always counts as
    // changed.
    static SDL_Rect Changed(const std::vector<Entry>& before, const std::vector<Entry>& now);

    static bool Same(const Entry& a, const Entry& b);
};

}  // namespace Engine::Sdl
