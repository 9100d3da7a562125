#pragma once

#include <array>
#include <memory>
#include <string>
#include <vector>

#include "engine/Font.h"
#include "engine/Math/Color.h"
#include "engine/Math/Rect.h"
#include "engine/Math/Vector2.h"
#include "engine/Math/Vector3.h"
#include "engine/Rendering/RenderTexture.h"
#include "engine/Sprite.h"
#include "engine/UI/Material.h"

namespace Engine {

class Canvas;
class Graphic;
class Player;

// A piece of a label's text as the renderer draws it: in screen pixels (y up), in its final colour.
struct UiDrawRun {
    std::string text;       // UTF-8
    Rect screenRect;        // the run's box: from its pen start, its advance wide, its line tall
    float fontSize = 0.0f;  // pixels
    Color color;            // alpha with the canvas groups' alpha applied
    bool bold = false;
    bool underline = false;
    int link = -1;
};

// One graphic to draw.
struct UiDrawItem {
    enum class Kind : unsigned char { Image, RawImage, Label };
    Kind kind = Kind::Image;
    const Graphic* graphic = nullptr;
    // The rectangle's corners on the screen (pixels, y up): lower-left, upper-left, upper-right,
    // lower-right; a rotated element gives a rotated quad.
    std::array<Vector2, 4> screenCorners{};
    // The screen rectangle around the corners.
    Rect screenRect;
    // The rectangle's corners in world space (screen pixels for an overlay canvas).
    std::array<Vector3, 4> worldCorners{};
    // The graphic's colour with the canvas groups' alpha applied.
    Color color;
    std::shared_ptr<const Sprite> sprite;    // images; none: a plain rectangle
    std::shared_ptr<RenderTexture> texture;  // raw images; none: a plain rectangle
    std::shared_ptr<Material> material;      // none: the default
    std::shared_ptr<const Font> font;        // labels; none: the default font
    std::vector<UiDrawRun> runs;             // labels, in reading order
    // Set when a RectMask2D above clips it: draw only inside clipRect (screen pixels).
    bool clipped = false;
    Rect clipRect;
};

struct UiDrawCanvas {
    const Canvas* canvas = nullptr;
    bool overlay = true;            // a screen overlay (else seen through its camera)
    std::vector<UiDrawItem> items;  // bottom first
};

// What the UI of a player's scene draws, for the renderer: the live root canvases in drawing order
// (camera canvases, then overlays, each kind in hierarchy order), and in each the live graphics in
// hierarchy order (a parent before its children, siblings in order), each drawn over the ones before.
// Objects that are not active are left out with everything below them; graphics whose colour ends up
// fully transparent are listed all the same.
class UiDrawList {
public:
    static void Collect(Player& player, std::vector<UiDrawCanvas>& canvases);
};

}  // namespace Engine
