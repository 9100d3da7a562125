#pragma once

// The engine's 2D float vector, as the data model stores it.
struct Vector2 {
    float x = 0.0f;
    float y = 0.0f;

    friend bool operator==(const Vector2&, const Vector2&) = default;
};
