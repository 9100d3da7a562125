#pragma once

#include <memory>
#include <string>

#include "ecs/Systems.h"

// Holds the place of a system in the tree until the system itself is built: it has a name and
// does nothing.
class PlaceholderSystem final : public Ecs::ISystem {
public:
    explicit PlaceholderSystem(std::string name) : name_(std::move(name)) {}

    static std::unique_ptr<Ecs::ISystem> Make(std::string name) {
        return std::make_unique<PlaceholderSystem>(std::move(name));
    }

    const std::string& name() const { return name_; }

private:
    std::string name_;
};
