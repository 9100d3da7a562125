/*
 * Turns a frame's draw calls into a flat list of comparable entries, and works out from two such
 * lists the one rectangle of canvas to redraw. Record fills a list and gives each entry its pixel
 * bounds; Changed pairs two lists by index, asks Same about each pair and joins the bounds of
 * those that differ. Both lists must come from the same canvas size, because bounds are clamped to
 * it. Nothing is kept here between calls: the caller owns the lists.
 */
#include "engine/sdl/FrameDiff.h"

#include <algorithm>
#include <cmath>

namespace Engine::Sdl {

namespace {

bool Empty(const SDL_Rect& r) {
    return r.w <= 0 || r.h <= 0;
}

// An empty side is skipped, or its corner would stretch the result to the canvas origin: {0, 0, 0,
// 0} with {50, 60, 10, 10} gives the second one, not {0, 0, 60, 70}.
SDL_Rect Union(const SDL_Rect& a, const SDL_Rect& b) {
    if (Empty(a)) {
        return b;
    }
    if (Empty(b)) {
        return a;
    }
    const int x0 = std::min(a.x, b.x);
    const int y0 = std::min(a.y, b.y);
    const int x1 = std::max(a.x + a.w, b.x + b.w);
    const int y1 = std::max(a.y + a.h, b.y + b.h);
    return {x0, y0, x1 - x0, y1 - y0};
}

// Rectangles that merely share an edge have no pixel in common: {0, 0, 10, 10} and {10, 0, 5, 5}
// give x0 = x1 = 10, so the result is empty.
SDL_Rect Intersection(const SDL_Rect& a, const SDL_Rect& b) {
    const int x0 = std::max(a.x, b.x);
    const int y0 = std::max(a.y, b.y);
    const int x1 = std::min(a.x + a.w, b.x + b.w);
    const int y1 = std::min(a.y + a.h, b.y + b.h);
    if (x1 <= x0 || y1 <= y0) {
        return {0, 0, 0, 0};
    }
    return {x0, y0, x1 - x0, y1 - y0};
}

bool Intersects(const SDL_Rect& a, const SDL_Rect& b) {
    return !Empty(Intersection(a, b));
}

bool Contains(const SDL_Rect& outer, const SDL_Rect& inner) {
    return inner.x >= outer.x && inner.y >= outer.y && inner.x + inner.w <= outer.x + outer.w &&
           inner.y + inner.h <= outer.y + outer.h;
}

// The pixels of a screen box (y up, with a margin of `margin` pixels around it, one pixel more for
// rounding) on a canvas of that size, y down; empty when it is not finite or lies off the canvas.
SDL_Rect PixelsAround(float left, float right, float bottom, float top, float margin, int width, int height) {
    // A NaN would pass through std::clamp, and casting it to int is undefined.
    if (!std::isfinite(left) || !std::isfinite(right) || !std::isfinite(bottom) || !std::isfinite(top)) {
        return {0, 0, 0, 0};
    }
    const float w = static_cast<float>(width);
    const float h = static_cast<float>(height);
    const float pad = margin + 1.0f;
    const float x0 = std::clamp(std::floor(left - pad), 0.0f, w);
    const float x1 = std::clamp(std::ceil(right + pad), 0.0f, w);
    // Flipping y turns the top edge into the smaller value. On a canvas 100 high, a box from 20 to
    // 30 without margin gives floor(100 - 30 - 1) = 69 and ceil(100 - 20 + 1) = 81: 12 rows for a
    // box of 10.
    const float y0 = std::clamp(std::floor(h - top - pad), 0.0f, h);
    const float y1 = std::clamp(std::ceil(h - bottom + pad), 0.0f, h);
    const int ix0 = static_cast<int>(x0);
    const int iy0 = static_cast<int>(y0);
    // A box wholly off the canvas has both edges clamped to the same border, so its width or
    // height comes out as 0.
    return {ix0, iy0, static_cast<int>(x1) - ix0, static_cast<int>(y1) - iy0};
}

// Takes the extremes of all four corners, so a rotated or mirrored quad is covered and the corner
// order does not matter.
SDL_Rect QuadPixels(const std::array<Vector2, 4>& c, int width, int height) {
    float left = c[0].x, right = c[0].x, bottom = c[0].y, top = c[0].y;
    for (const Vector2& p : c) {
        left = std::min(left, p.x);
        right = std::max(right, p.x);
        bottom = std::min(bottom, p.y);
        top = std::max(top, p.y);
    }
    return PixelsAround(left, right, bottom, top, 0.0f, width, height);
}

bool SameRun(const UiDrawRun& a, const UiDrawRun& b) {
    return a.text == b.text && a.screenRect == b.screenRect && a.fontSize == b.fontSize &&
           a.color == b.color && a.bold == b.bold && a.underline == b.underline;
}

// By owner: a sprite that went and a new one made where it lived are not the same.
bool SameResource(const std::weak_ptr<const void>& a, const std::weak_ptr<const void>& b) {
    // When neither owner sorts before the other, both share one control block or both are empty.
    // This holds for expired pointers too, and two entries without a resource count as the same.
    return !a.owner_before(b) && !b.owner_before(a);
}

}  // namespace

void FrameDiff::Record(const std::vector<WorldPass::Quad>& world, const std::vector<UiDrawCanvas>& canvases,
                       int width, int height, std::vector<Entry>& out) {
    out.clear();
    for (const WorldPass::Quad& q : world) {
        // World quads keep the default unclipped state. They come before the UI because the
        // position in the list is what Changed compares.
        Entry& e = out.emplace_back();
        e.kind = Entry::Kind::Sprite;
        e.resource = q.sprite;
        e.corners = q.quad.corners;
        e.tint = q.tint;
        e.bounds = QuadPixels(e.corners, width, height);
    }
    for (const UiDrawCanvas& canvas : canvases) {
        for (const UiDrawItem& item : canvas.items) {
            Entry& e = out.emplace_back();
            e.corners = item.screenCorners;
            e.tint = item.color;
            e.clipped = item.clipped;
            e.clip = item.clipRect;
            switch (item.kind) {
                case UiDrawItem::Kind::Image:
                    e.kind = Entry::Kind::Sprite;
                    e.resource = item.sprite;
                    e.bounds = QuadPixels(e.corners, width, height);
                    break;
                case UiDrawItem::Kind::RawImage:
                    e.kind = Entry::Kind::Texture;
                    e.resource = item.texture;
                    e.bounds = QuadPixels(e.corners, width, height);
                    break;
                case UiDrawItem::Kind::Label:
                    e.kind = Entry::Kind::Label;
                    e.resource = item.font;
                    e.runs = item.runs;
                    // A glyph may reach beyond its run's box (accents, descenders, slanted and
                    // bold faces): a margin of the font's size around each run holds it.
                    for (const UiDrawRun& run : item.runs) {
                        const Rect& r = run.screenRect;
                        // The union starts from the entry's empty default, so a label without runs
                        // keeps empty bounds and adds nothing to the redrawn area.
                        e.bounds = Union(e.bounds, PixelsAround(r.xMin(), r.xMax(), r.yMin(), r.yMax(),
                                                                std::max(run.fontSize, 1.0f), width, height));
                    }
                    break;
            }
            // Done last, once the bounds are complete: what the mask hides need not be redrawn.
            if (e.clipped) {
                const Rect& r = e.clip;
                e.bounds = Intersection(
                    e.bounds, PixelsAround(r.xMin(), r.xMax(), r.yMin(), r.yMax(), 0.0f, width, height));
            }
        }
    }
}

// The clip rectangle matters only when both entries are clipped. The run counts are compared
// before the loop, which indexes both lists with one counter.
bool FrameDiff::Same(const Entry& a, const Entry& b) {
    if (a.kind != b.kind || a.kind == Entry::Kind::Texture || !SameResource(a.resource, b.resource) ||
        a.corners != b.corners || !(a.tint == b.tint) || a.clipped != b.clipped ||
        (a.clipped && !(a.clip == b.clip)) || a.runs.size() != b.runs.size()) {
        return false;
    }
    for (std::size_t i = 0; i < a.runs.size(); ++i) {
        if (!SameRun(a.runs[i], b.runs[i])) {
            return false;
        }
    }
    return true;
}

// Pairing is by position, so an insertion near the front affects what follows: from [A, B] to [X,
// A, B], A is compared with X and B with A, and the last B is left over.
SDL_Rect FrameDiff::Changed(const std::vector<Entry>& before, const std::vector<Entry>& now) {
    SDL_Rect dirty{0, 0, 0, 0};
    const std::size_t common = std::min(before.size(), now.size());
    for (std::size_t i = 0; i < common; ++i) {
        if (!Same(before[i], now[i])) {
            // The old bounds are needed to erase what was there, the new ones to draw what is
            // there now.
            dirty = Union(dirty, Union(before[i].bounds, now[i].bounds));
        }
    }
    // At most one of these two loops does anything, as only the longer list reaches past the
    // common length.
    for (std::size_t i = common; i < before.size(); ++i) {
        dirty = Union(dirty, before[i].bounds);
    }
    for (std::size_t i = common; i < now.size(); ++i) {
        dirty = Union(dirty, now[i].bounds);
    }
    // Also reached when entries differ but none of them touches a pixel of the canvas.
    if (Empty(dirty)) {
        return {0, 0, 0, 0};
    }
    // Whole entries only: widen until every entry it touches lies inside.
    for (bool grew = true; grew;) {
        // One pass is not enough, since growing may reach an entry already passed. Along x, with
        // dirty 0..10 and entries 15..25 and 8..16, the first pass grows to 0..16, the second to
        // 0..25, and the third finds nothing. It ends because each growth takes in at least one
        // more entry for good.
        grew = false;
        for (const Entry& e : now) {
            if (!Empty(e.bounds) && Intersects(dirty, e.bounds) && !Contains(dirty, e.bounds)) {
                dirty = Union(dirty, e.bounds);
                grew = true;
            }
        }
    }
    return dirty;
}

}  // namespace Engine::Sdl
