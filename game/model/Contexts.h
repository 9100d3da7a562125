#pragma once

#include <memory>
#include <vector>

#include "ecs/Context.h"
#include "game/model/Animation/AnimationContext.h"
#include "game/model/Config/ConfigContext.h"
#include "game/model/Game/GameContext.h"
#include "game/model/Input/InputContext.h"
#include "game/model/Player/PlayerContext.h"
#include "game/model/Ui/UiContext.h"

// The six contexts of the data model, built in the order animation, config, game, input, player,
// ui, followed by the entity index "BlockColor" of the game context.
//
// The game uses one shared instance, made on its first read and kept for the life of the
// process; tests may build their own. Systems, collectors and anything else that holds groups or
// entities of these contexts must be gone before the holder.
class Contexts final : public Ecs::IContexts {
public:
    // The name of the game context's entity index of blocks by colour index.
    static constexpr char BlockColor[] = "BlockColor";

    // The process-wide holder, built on its first read.
    static Contexts& sharedInstance();
    // Replaces the process-wide holder; null leaves it to be built again at the next read.
    static void sharedInstance(std::unique_ptr<Contexts> value);

    Contexts();
    Contexts(const Contexts&) = delete;
    Contexts& operator=(const Contexts&) = delete;

    AnimationContext& animation() { return animation_; }
    ConfigContext& config() { return config_; }
    GameContext& game() { return game_; }
    InputContext& input() { return input_; }
    PlayerContext& player() { return player_; }
    UiContext& ui() { return ui_; }

    // A new list of the six contexts: animation, config, game, input, player, ui.
    std::vector<Ecs::Context*> allContexts() override;

    // Resets each context in the order of allContexts: destroys its entities and starts its
    // creation index again.
    void Reset();

    // Adds the entity index "BlockColor" to the game context: the entities holding BlockColor,
    // keyed by its index.
    void InitializeEntityIndices();

private:
    // Declared in building order.
    AnimationContext animation_;
    ConfigContext config_;
    GameContext game_;
    InputContext input_;
    PlayerContext player_;
    UiContext ui_;
};
