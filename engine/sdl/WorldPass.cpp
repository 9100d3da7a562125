/*
 * Turns the sprite renderers of a view into tinted screen quads and hands them to the painter in
 * the same order, bottom first. Collect does the geometry; Draw for a view runs it into a
 * temporary list, which the other Draw paints.
 */
#include "engine/sdl/WorldPass.h"

#include "engine/Camera.h"
#include "engine/GameObject.h"
#include "engine/Rendering/SpriteRenderer.h"
#include "engine/Transform.h"

namespace Engine::Sdl {

void WorldPass::Collect(const FrameView& view, std::vector<Quad>& quads) {
    quads.clear();
    if (!view.camera || view.world.empty()) {
        return;
    }
    // World to screen as Camera::WorldToScreenPoint does it, for the canvas of the view.
    const Vector3 eye = view.camera->transform()->position();
    // The orthographic size is half the visible height in world units: a height of 1080 and a size
    // of 5 give 108 pixels per unit, so a point one unit right of the eye lands 108 pixels right
    // of the centre.
    const float ppu = static_cast<float>(view.height) / (2.0f * view.camera->orthographicSize());
    const float cx = view.width * 0.5f;
    const float cy = view.height * 0.5f;
    auto toScreen = [&](const Matrix4x4& m, float x, float y) {
        const Vector3 w = m.MultiplyPoint3x4({x, y, 0.0f});
        return Vector2{(w.x - eye.x) * ppu + cx, (w.y - eye.y) * ppu + cy};
    };
    quads.reserve(view.world.size());
    for (const SpriteRenderer* renderer : view.world) {
        const std::shared_ptr<const Sprite>& sprite = renderer->sprite();
        const Vector2 half = sprite->size() * 0.5f;
        const Matrix4x4& m = renderer->transform()->localToWorldMatrix();
        // The corners go round the rectangle in turn, so the quad keeps its outline under
        // rotation.
        quads.push_back(Quad{sprite,
                             ScreenQuad{{toScreen(m, -half.x, -half.y), toScreen(m, -half.x, half.y),
                                         toScreen(m, half.x, half.y), toScreen(m, half.x, -half.y)}},
                             renderer->color()});
    }
}

void WorldPass::Draw(const std::vector<Quad>& quads, SdlPainter& painter) {
    for (const Quad& q : quads) {
        painter.DrawSprite(q.sprite, q.quad, q.tint);
    }
}

void WorldPass::Draw(const FrameView& view, SdlPainter& painter) {
    std::vector<Quad> quads;
    Collect(view, quads);
    Draw(quads, painter);
}

}  // namespace Engine::Sdl
