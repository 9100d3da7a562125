#pragma once

namespace Corvane::Framework::Services::Tutorial {

// A rectangle of the overlay canvas: anchored position, size, anchors and pivot, in the canvas's
// units and the usual anchor and pivot fractions.
struct TransfomData {
    float positionX = 0.0f;
    float positionY = 0.0f;
    float sizeX = 0.0f;
    float sizeY = 0.0f;
    float anchorMaxX = 0.0f;
    float anchorMaxY = 0.0f;
    float anchorMinX = 0.0f;
    float anchorMinY = 0.0f;
    float pivotX = 0.0f;
    float pivotY = 0.0f;

    // A member-wise copy.
    TransfomData ShallowCopy() const { return *this; }

    friend bool operator==(const TransfomData&, const TransfomData&) = default;
};

}  // namespace Corvane::Framework::Services::Tutorial
