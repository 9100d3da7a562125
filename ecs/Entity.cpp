#include "ecs/Entity.h"

#include <stdexcept>

#include "ecs/Context.h"
#include "ecs/EcsException.h"

namespace Ecs {

const ContextInfo& Entity::contextInfo() const {
    return shared_->context->contextInfo();
}

void Entity::Initialize(const EntityShared* shared, IComponent** components, std::uint32_t slot) {
    shared_ = shared;
    components_ = components;
    slot_ = slot;
}

void Entity::CheckIndex(int index) const {
    if (static_cast<unsigned>(index) >= static_cast<unsigned>(shared_->totalComponents)) {
        throw std::out_of_range("Component index " + std::to_string(index) + " is outside the " +
                                std::to_string(shared_->totalComponents) + " components of " + ToString() +
                                "!");
    }
}

const std::string& Entity::NameOf(int index) const {
    return shared_->context->contextInfo().componentNames[static_cast<std::size_t>(index)];
}

void Entity::ThrowDoesNotHave(int index, const char* verb, const char* preposition) const {
    CheckIndex(index);
    const std::string v(verb);
    const std::string gerund = v == "get" ? "getting" : v == "remove" ? "removing" : v + "ing";
    throw EntityDoesNotHaveComponentException(
        index, "Cannot " + v + " component '" + NameOf(index) + "' " + preposition + " " + ToString() + "!",
        "You should check if an entity has the component before " + gerund + " it.");
}

void Entity::ThrowNotEnabled(int index, const char* verb, const char* preposition) const {
    throw EntityIsNotEnabledException("Cannot " + std::string(verb) + " component '" + NameOf(index) + "' " +
                                      preposition + " " + ToString() + "!");
}

void Entity::AddComponent(int index, IComponent* component) {
    CheckIndex(index);
    if (!component) {
        throw std::invalid_argument("Cannot add a missing component '" + NameOf(index) + "' to " +
                                    ToString() + "!");
    }
    if (!enabled_) {
        shared_->pools[index].Push(component);
        ThrowNotEnabled(index, "add", "to");
    }
    if (components_[index]) {
        if (component != components_[index]) {
            shared_->pools[index].Push(component);
        }
        throw EntityAlreadyHasComponentException(
            index, "Cannot add component '" + NameOf(index) + "' to " + ToString() + "!",
            "You should check if an entity already has the component before adding it or use "
            "entity.ReplaceComponent().");
    }
    components_[index] = component;
    ++componentCount_;
    shared_->context->ComponentAddedOrRemoved(*this, index, component);
}

void Entity::RemoveComponent(int index) {
    CheckIndex(index);
    if (!enabled_) {
        ThrowNotEnabled(index, "remove", "from");
    }
    if (!components_[index]) {
        ThrowDoesNotHave(index, "remove", "from");
    }
    ReplaceAt(index, nullptr);
}

void Entity::ReplaceComponent(int index, IComponent* component) {
    CheckIndex(index);
    if (!enabled_) {
        shared_->pools[index].Push(component);
        ThrowNotEnabled(index, "replace", "on");
    }
    if (components_[index]) {
        ReplaceAt(index, component);
    } else if (component) {
        AddComponent(index, component);
    }
}

void Entity::ReplaceAt(int index, IComponent* replacement) {
    IComponent* previous = components_[index];
    if (replacement == previous) {
        shared_->context->ComponentReplaced(*this, index, previous, replacement);
        return;
    }
    components_[index] = replacement;
    if (replacement) {
        shared_->context->ComponentReplaced(*this, index, previous, replacement);
    } else {
        --componentCount_;
        shared_->context->ComponentAddedOrRemoved(*this, index, previous);
    }
    shared_->pools[index].Push(previous);
}

bool Entity::HasComponents(std::span<const int> indices) const {
    for (int i : indices) {
        if (!HasComponent(i)) {
            return false;
        }
    }
    return true;
}

bool Entity::HasAnyComponent(std::span<const int> indices) const {
    for (int i : indices) {
        if (HasComponent(i)) {
            return true;
        }
    }
    return false;
}

std::vector<IComponent*> Entity::GetComponents() const {
    std::vector<IComponent*> v;
    v.reserve(static_cast<std::size_t>(componentCount_));
    for (int i = 0; i < shared_->totalComponents; ++i) {
        if (components_[i]) {
            v.push_back(components_[i]);
        }
    }
    return v;
}

std::vector<int> Entity::GetComponentIndices() const {
    std::vector<int> v;
    v.reserve(static_cast<std::size_t>(componentCount_));
    for (int i = 0; i < shared_->totalComponents; ++i) {
        if (components_[i]) {
            v.push_back(i);
        }
    }
    return v;
}

void Entity::RemoveAllComponents() {
    for (int i = 0; i < shared_->totalComponents && componentCount_ > 0; ++i) {
        if (components_[i]) {
            ReplaceAt(i, nullptr);
        }
    }
}

ComponentPool& Entity::GetComponentPool(int index) const {
    CheckIndex(index);
    return shared_->pools[index];
}

void Entity::Retain(const void* owner) {
    if (!owners_.Add(owner)) {
        throw EntityIsAlreadyRetainedByOwnerException(ToString());
    }
}

void Entity::Release(const void* owner) {
    if (!owners_.Remove(owner)) {
        throw EntityIsNotRetainedByOwnerException(ToString());
    }
    if (owners_.empty()) {
        shared_->context->EntityReleased(*this);
    }
}

void Entity::Destroy() {
    if (!enabled_) {
        throw EntityIsNotEnabledException("Cannot destroy " + ToString() + "!");
    }
    shared_->context->DestroyEntity(*this);
}

std::string Entity::ToString() const {
    std::string s = "Entity_" + std::to_string(creationIndex_) + "(";
    bool first = true;
    for (int i = 0; i < shared_->totalComponents; ++i) {
        if (components_[i]) {
            if (!first) {
                s += ", ";
            }
            first = false;
            s += NameOf(i);
        }
    }
    return s + ")";
}

}  // namespace Ecs
