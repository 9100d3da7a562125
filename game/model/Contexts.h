#pragma once

#include <memory>
#include <vector>

#include "ecs/IContexts.h"
#include "game/model/Animation/AnimationForward.h"
#include "game/model/Config/ConfigForward.h"
#include "game/model/Game/GameForward.h"
#include "game/model/Input/InputForward.h"
#include "game/model/Player/PlayerForward.h"
#include "game/model/Ui/UiForward.h"

// The six contexts of the data model, built in the order animation, config, game, input, player,
// ui, followed by the entity index "BlockColor" of the game context.
//
// The game uses one shared instance, made on its first read and kept for the life of the
// process; tests may build their own. Systems, collectors and anything else that holds groups or
// entities of these contexts must be gone before the holder.
//
// This header only declares the context classes; include a context's own header (GameContext.h,
// ...) to use it.
class Contexts final : public Ecs::IContexts {
public:
    // The name of the game context's entity index of blocks by colour index.
    static constexpr char BlockColor[] = "BlockColor";

    // The process-wide holder, built on its first read.
    static Contexts& sharedInstance();
    // Replaces the process-wide holder; null leaves it to be built again at the next read.
    static void sharedInstance(std::unique_ptr<Contexts> value);

    Contexts();
    ~Contexts() override;
    Contexts(const Contexts&) = delete;
    Contexts& operator=(const Contexts&) = delete;

    AnimationContext& animation() { return *animation_; }
    ConfigContext& config() { return *config_; }
    GameContext& game() { return *game_; }
    InputContext& input() { return *input_; }
    PlayerContext& player() { return *player_; }
    UiContext& ui() { return *ui_; }

    // A new list of the six contexts: animation, config, game, input, player, ui.
    std::vector<Ecs::Context*> allContexts() override;

    // Resets each context in the order of allContexts: destroys its entities and starts its
    // creation index again.
    void Reset();

    // Adds the entity index "BlockColor" to the game context: the entities holding BlockColor,
    // keyed by its index.
    void InitializeEntityIndices();

private:
    // Declared in building order; destroyed in the reverse order.
    std::unique_ptr<AnimationContext> animation_;
    std::unique_ptr<ConfigContext> config_;
    std::unique_ptr<GameContext> game_;
    std::unique_ptr<InputContext> input_;
    std::unique_ptr<PlayerContext> player_;
    std::unique_ptr<UiContext> ui_;
};
