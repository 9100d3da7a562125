#include "game/model/Contexts.h"

#include <utility>

#include "base/Reset.h"
#include "ecs/EntityIndex.h"

namespace {

// The shared holder. It is never destroyed at exit: systems and views that other singletons keep
// may still hold its groups and entities then.
Contexts*& SharedSlot() {
    static Contexts* slot = nullptr;
    return slot;
}

const bool kResetRegistered = Base::RegisterReset("Contexts", [] { Contexts::sharedInstance(nullptr); });

}  // namespace

Contexts& Contexts::sharedInstance() {
    (void)kResetRegistered;
    Contexts*& slot = SharedSlot();
    if (!slot) {
        slot = new Contexts();
    }
    return *slot;
}

void Contexts::sharedInstance(std::unique_ptr<Contexts> value) {
    Contexts*& slot = SharedSlot();
    std::unique_ptr<Contexts> previous(std::exchange(slot, value.release()));
}

Contexts::Contexts() {
    InitializeEntityIndices();
}

std::vector<Ecs::Context*> Contexts::allContexts() {
    return {&animation_, &config_, &game_, &input_, &player_, &ui_};
}

void Contexts::Reset() {
    for (Ecs::Context* context : allContexts()) {
        context->Reset();
    }
}

void Contexts::InitializeEntityIndices() {
    game_.AddEntityIndex(std::make_unique<Ecs::EntityIndex<int>>(
        BlockColor, game_.GetGroup(GameMatcher::BlockColor()).group(), GameComponentsLookup::BlockColor,
        [](const Ecs::IComponent& component) {
            return static_cast<const BlockColorComponent&>(component).index;
        }));
}
