#pragma once

#include <string>

#include "game/model/Records/Vector2.h"
#include "game/model/Records/Vector3.h"

namespace Base {
class Value;
}

// The integer coordinate of a cell (or the size of a grid) on the board, in a piece and in the
// tray. A value type; the default is (0, 0).
class IntVector2 {
public:
    IntVector2() = default;
    IntVector2(int x, int y) : x_(x), y_(y) {}

    int x() const { return x_; }
    void x(int value) { x_ = value; }
    int y() const { return y_; }
    void y(int value) { y_ = value; }

    friend bool operator==(const IntVector2& a, const IntVector2& b) { return a.x_ == b.x_ && a.y_ == b.y_; }
    friend IntVector2 operator+(const IntVector2& a, const IntVector2& b) {
        return {a.x_ + b.x_, a.y_ + b.y_};
    }
    friend IntVector2 operator-(const IntVector2& a, const IntVector2& b) {
        return {a.x_ - b.x_, a.y_ - b.y_};
    }
    friend IntVector2 operator*(const IntVector2& a, int k) { return {a.x_ * k, a.y_ * k}; }

    operator Vector3() const { return {static_cast<float>(x_), static_cast<float>(y_), 0.0f}; }
    operator Vector2() const { return {static_cast<float>(x_), static_cast<float>(y_)}; }

    // True only for an IntVector2 with the same coordinates; false for null and other kinds.
    bool Equals(const Base::Value& other) const;
    // x XOR y.
    int GetHashCode() const { return x_ ^ y_; }
    // "[IntVector2: x=3, y=-1]".
    std::string ToString() const;

private:
    int x_ = 0;
    int y_ = 0;
};
