#pragma once

#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "engine/Math/Color.h"

namespace Engine {

// Settings a graphic is drawn with beyond its colour: named float and colour properties (a shade's
// "_Feather", "_Color") that the renderer reads. Shared between graphics as
// std::shared_ptr<Material>: a change shows on every graphic that uses it.
class Material {
public:
    explicit Material(std::string name = {}) : name_(std::move(name)) {}

    const std::string& name() const { return name_; }

    void SetFloat(std::string_view property, float value);
    // The value set, or 0 for a property never set as a float.
    float GetFloat(std::string_view property) const;
    void SetColor(std::string_view property, Color value);
    // The colour set, or white for a property never set as a colour.
    Color GetColor(std::string_view property) const;
    // Whether the property was set (as a float or a colour).
    bool HasProperty(std::string_view property) const;

    const std::vector<std::pair<std::string, float>>& floats() const { return floats_; }
    const std::vector<std::pair<std::string, Color>>& colors() const { return colors_; }

private:
    std::string name_;
    std::vector<std::pair<std::string, float>> floats_;
    std::vector<std::pair<std::string, Color>> colors_;
};

}  // namespace Engine
