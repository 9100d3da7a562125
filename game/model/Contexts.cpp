/*
 * Builds the six contexts, adds the colour index to the game context and keeps the process-wide
 * holder in one raw pointer slot. The getter fills an empty slot on demand. The setter swaps the
 * slot's content, and the registered reset callback empties it through that setter.
 */
#include "game/model/Contexts.h"

#include <utility>

#include "base/Reset.h"
#include "ecs/EntityIndex.h"
#include "game/model/Animation/AnimationContext.h"
#include "game/model/Config/ConfigContext.h"
#include "game/model/Game/GameContext.h"
#include "game/model/Input/InputContext.h"
#include "game/model/Player/PlayerContext.h"
#include "game/model/Ui/UiContext.h"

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
    // The slot changes first and the old holder dies at the closing brace, so code run by its
    // destruction never finds the dying holder in the slot.
    std::unique_ptr<Contexts> previous(std::exchange(slot, value.release()));
}

Contexts::Contexts()
    : animation_(std::make_unique<AnimationContext>()),
      config_(std::make_unique<ConfigContext>()),
      game_(std::make_unique<GameContext>()),
      input_(std::make_unique<InputContext>()),
      player_(std::make_unique<PlayerContext>()),
      ui_(std::make_unique<UiContext>()) {
    InitializeEntityIndices();
}

// Defaulted here because unique_ptr needs the complete context classes to delete them, and the
// header only declares them.
Contexts::~Contexts() = default;

std::vector<Ecs::Context*> Contexts::allContexts() {
    return {animation_.get(), config_.get(), game_.get(), input_.get(), player_.get(), ui_.get()};
}

void Contexts::Reset() {
    for (Ecs::Context* context : allContexts()) {
        context->Reset();
    }
}

void Contexts::InitializeEntityIndices() {
    game_->AddEntityIndex(std::make_unique<Ecs::EntityIndex<int>>(
        BlockColor, game_->GetGroup(GameMatcher::BlockColor()).group(), GameComponentsLookup::BlockColor,
        [](const Ecs::IComponent& component) {
            // The unchecked cast relies on receiving only the BlockColor component; an index of 3
            // files its entity under key 3.
            return static_cast<const BlockColorComponent&>(component).index;
        }));
}
