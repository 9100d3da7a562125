#pragma once

#include <string>
#include <vector>

#include "ecs/IComponent.h"

namespace Ecs {

// The name of a context and, per component index, the component's name and class.
struct ContextInfo {
    std::string name;
    std::vector<std::string> componentNames;
    std::vector<const ComponentType*> componentTypes;
};

}  // namespace Ecs
