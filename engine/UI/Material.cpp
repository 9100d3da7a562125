/*
 * Stores properties in two separate lists, floats and colours, searched from the front by exact
 * name. A setter overwrites the entry it finds or appends one, so a name occurs at most once in a
 * list and entries keep the order in which they were first set. Reading a missing property adds
 * nothing.
 */
#include "engine/UI/Material.h"

#include <algorithm>

namespace Engine {

namespace {

// Gives the setters an iterator they can write through; the const overload serves the getters.
template <class T>
auto FindIn(std::vector<std::pair<std::string, T>>& list, std::string_view property) {
    return std::find_if(list.begin(), list.end(), [&](const auto& p) { return p.first == property; });
}

template <class T>
auto FindIn(const std::vector<std::pair<std::string, T>>& list, std::string_view property) {
    return std::find_if(list.begin(), list.end(), [&](const auto& p) { return p.first == property; });
}

}  // namespace

void Material::SetFloat(std::string_view property, float value) {
    auto it = FindIn(floats_, property);
    if (it != floats_.end()) {
        it->second = value;
    } else {
        floats_.emplace_back(std::string(property), value);
    }
}

float Material::GetFloat(std::string_view property) const {
    auto it = FindIn(floats_, property);
    return it != floats_.end() ? it->second : 0.0f;
}

void Material::SetColor(std::string_view property, Color value) {
    auto it = FindIn(colors_, property);
    if (it != colors_.end()) {
        it->second = value;
    } else {
        colors_.emplace_back(std::string(property), value);
    }
}

Color Material::GetColor(std::string_view property) const {
    auto it = FindIn(colors_, property);
    return it != colors_.end() ? it->second : Color::white();
}

bool Material::HasProperty(std::string_view property) const {
    // The same name may stand in both lists, each with its own value.
    return FindIn(floats_, property) != floats_.end() || FindIn(colors_, property) != colors_.end();
}

}  // namespace Engine
