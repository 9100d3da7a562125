#pragma once

#include <memory>
#include <string>
#include <vector>

#include "ecs/Systems.h"
#include "game/model/Feature.h"

// A feature that keeps its name and the members it was given, so that the system tree can be
// listed (SystemTree). Its members run as those of any feature: in the order they were added.
class NamedFeature : public Feature {
public:
    explicit NamedFeature(std::string name) : Feature(name), name_(std::move(name)) {}

    const std::string& name() const { return name_; }
    // The members in the order they were added.
    const std::vector<const Ecs::ISystem*>& members() const { return members_; }

    NamedFeature& Add(std::unique_ptr<Ecs::ISystem> system) {
        if (system) {
            members_.push_back(system.get());
            Feature::Add(std::move(system));
        }
        return *this;
    }

private:
    std::string name_;
    std::vector<const Ecs::ISystem*> members_;
};
