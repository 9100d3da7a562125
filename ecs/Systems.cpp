/*
 * Files an added system under the step interfaces it implements, then runs a step by walking that
 * step's list in order of adding. The lists hold plain pointers to objects that members_ owns.
 * Since a container is itself a system with all four steps, containers nest, and the reactive
 * calls descend through them.
 */
#include "ecs/Systems.h"

namespace Ecs {

Systems& Systems::Add(std::unique_ptr<ISystem> system) {
    if (!system) {
        return *this;
    }
    // Taken before the move, which leaves system null; the casts below still need the object.
    ISystem* s = system.get();
    members_.push_back(std::move(system));
    // ISystem is a virtual base, so only dynamic_cast can go down from it. The tests are
    // independent: a system with Initialize and Execute lands in both lists.
    if (auto* i = dynamic_cast<IInitializeSystem*>(s)) {
        initialize_.push_back(i);
    }
    if (auto* e = dynamic_cast<IExecuteSystem*>(s)) {
        execute_.push_back(e);
    }
    if (auto* c = dynamic_cast<ICleanupSystem*>(s)) {
        cleanup_.push_back(c);
    }
    if (auto* t = dynamic_cast<ITearDownSystem*>(s)) {
        tearDown_.push_back(t);
    }
    return *this;
}

// Walks by position, re-reading the size: a member may add systems while it runs.
void Systems::Initialize() {
    for (std::size_t i = 0; i < initialize_.size(); ++i) {
        initialize_[i]->Initialize();
    }
}

void Systems::Execute() {
    for (std::size_t i = 0; i < execute_.size(); ++i) {
        execute_[i]->Execute();
    }
}

void Systems::Cleanup() {
    for (std::size_t i = 0; i < cleanup_.size(); ++i) {
        cleanup_[i]->Cleanup();
    }
}

void Systems::TearDown() {
    for (std::size_t i = 0; i < tearDown_.size(); ++i) {
        tearDown_[i]->TearDown();
    }
}

void Systems::ActivateReactiveSystems() {
    for (std::size_t i = 0; i < execute_.size(); ++i) {
        // Reactive systems and nested containers are both execute systems, so walking this one
        // list finds them all.
        if (auto* r = dynamic_cast<IReactiveSystem*>(execute_[i])) {
            r->Activate();
        }
        if (auto* nested = dynamic_cast<Systems*>(execute_[i])) {
            nested->ActivateReactiveSystems();
        }
    }
}

void Systems::DeactivateReactiveSystems() {
    for (std::size_t i = 0; i < execute_.size(); ++i) {
        if (auto* r = dynamic_cast<IReactiveSystem*>(execute_[i])) {
            r->Deactivate();
        }
        if (auto* nested = dynamic_cast<Systems*>(execute_[i])) {
            nested->DeactivateReactiveSystems();
        }
    }
}

void Systems::ClearReactiveSystems() {
    for (std::size_t i = 0; i < execute_.size(); ++i) {
        if (auto* r = dynamic_cast<IReactiveSystem*>(execute_[i])) {
            r->Clear();
        }
        if (auto* nested = dynamic_cast<Systems*>(execute_[i])) {
            nested->ClearReactiveSystems();
        }
    }
}

}  // namespace Ecs
