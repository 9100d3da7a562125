#pragma once

#include <vector>

#include "engine/Math/Vector2.h"
#include "engine/UI/LabelBase.h"

namespace Engine {

class Camera;

// A label that reads the markup of its text (colour, bold, underline, size, links; see TextMarkup).
class RichLabel final : public LabelBase {
public:
    RichLabel() : LabelBase(true) {}

    // The links of the text, in the order they open.
    const std::vector<TextLink>& links() const { return parsed().links; }
    // The index of the link whose laid-out text lies under the screen point, seen through the camera
    // (nullptr for a screen overlay; see RectTransform::ScreenPointToLocalPoint); -1 for none.
    int FindIntersectingLink(Vector2 screen, const Camera* camera) const;
};

}  // namespace Engine
