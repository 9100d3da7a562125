/*
 * Compares a coordinate with a Base::Value, testing the pointer before its target, and formats it
 * as text.
 */
#include "game/model/Records/IntVector2.h"

#include "base/Format.h"
#include "base/Value.h"

bool IntVector2::Equals(const Base::Value& other) const {
    const IntVector2* v = other.TryGet<IntVector2>();
    return v && *v == *this;
}

std::string IntVector2::ToString() const {
    return Base::Format("[IntVector2: x={0}, y={1}]", x_, y_);
}
