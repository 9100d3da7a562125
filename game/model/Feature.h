#pragma once

#include <string>

#include "ecs/Systems.h"

// The game's named group of systems: runs the initialise, execute and cleanup steps of its
// members in the order they were added. The name is not kept.
class Feature : public Ecs::Systems {
public:
    Feature() = default;
    explicit Feature(const std::string& name);
};
