#pragma once

#include <string>
#include <vector>

#include "ecs/Systems.h"

// The names of a system tree, for checks and diagnostics.
class SystemTree {
public:
    // A system's name: a named feature's or a placeholder's own name, otherwise its class name
    // without namespaces.
    static std::string NameOf(const Ecs::ISystem& system);

    // Every system of the tree, depth first in run order, as its path of names joined by "/"
    // ("Game Systems/BoardSystems/CommandExecuteSystem"). The members of a feature that does not
    // list them (the data model's event features) are not listed.
    static std::vector<std::string> Paths(const Ecs::ISystem& root);
};
