#pragma once

#include "engine/Behaviour.h"

// Lays the active children of its object out as rows from the top down, in sibling order: each
// row spans the width (less the padding) at its height. Runs every frame, so rows that a list
// adds, returns or reorders take their places by the next frame.
class RowStack final : public Engine::Behaviour {
public:
    float rowHeight() const { return rowHeight_; }
    void rowHeight(float value) { rowHeight_ = value; }
    float spacing() const { return spacing_; }
    void spacing(float value) { spacing_ = value; }
    float padding() const { return padding_; }
    void padding(float value) { padding_ = value; }

    // Places the rows now.
    void Arrange();

protected:
    void Update() override { Arrange(); }

private:
    float rowHeight_ = 40.0f;
    float spacing_ = 6.0f;
    float padding_ = 8.0f;
};
