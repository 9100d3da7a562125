#pragma once

// What the board, factory and command tests share: a small configuration of their own, a frame
// loop over a chosen list of systems with chosen frame times, and a recorder of the order in
// which components reach entities.

#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <ostream>
#include <span>
#include <string>
#include <utility>
#include <vector>

#include "ecs/Systems.h"
#include "engine/Debug.h"
#include "engine/Player.h"
#include "game/model/Animation/AnimationContext.h"
#include "game/model/Config/ConfigContext.h"
#include "game/model/Contexts.h"
#include "game/model/Game/GameContext.h"
#include "game/model/Player/PlayerContext.h"
#include "game/rules/Config/ConfigManager.h"
#include "game/rules/EntityService.h"
#include "tests/support/TestSupport.h"

// Cells print as their text in failure messages.
inline void PrintTo(const IntVector2& v, std::ostream* os) {
    *os << v.ToString();
}

namespace BoardTestSupport {

// Grid layouts, one breakable and one unbreakable block type, two tile templates and a few
// pieces. The board is 10 x 10 of 1 x 1 cells 0.05 apart; the tray has 3.4 x 3.4 slots.
inline constexpr const char* kConfig = R"({
    "board": {"GridConfig": {"tileSize": {"x": 1, "y": 1}, "origin": {"x": 0, "y": 2}, "spacing": 0.05}},
    "pieceTray": {"GridConfig": {"tileSize": {"x": 3.4, "y": 3.4}, "origin": {"x": 0, "y": -6.5}, "spacing": 0.2}},
    "piece": {"GridConfig": {"tileSize": {"x": 1, "y": 1}, "origin": {"x": 0, "y": 0}, "spacing": 0.05}},
    "tile": {"ColliderConfig": {"canCollide": true, "size": {"x": 1, "y": 1}}},
    "normal_tile": {"Prefab": {"name": "Prefabs/Tile"}},
    "dark_tile": {"Prefab": {"name": "Prefabs/DarkTile"}},
    "normal_block": {"Breakable": {}, "Health": {"value": 2}, "Prefab": {"name": "Prefabs/Block"}},
    "stone_block": {"Prefab": {"name": "Prefabs/Stone"}},
    "piece_line_3": {"PieceConfig": {"size": {"x": 3, "y": 1}, "blocks": [
        {"type": "normal_block", "position": {"x": 0, "y": 0}, "color": 5},
        {"type": "normal_block", "position": {"x": 1, "y": 0}, "color": 5},
        {"type": "stone_block", "position": {"x": 2, "y": 0}, "color": 5}]}},
    "piece_square_4": {"PieceConfig": {"size": {"x": 2, "y": 2}, "blocks": [
        {"type": "normal_block", "position": {"x": 0, "y": 0}},
        {"type": "normal_block", "position": {"x": 1, "y": 0}},
        {"type": "normal_block", "position": {"x": 0, "y": 1}},
        {"type": "normal_block", "position": {"x": 1, "y": 1}}]}},
    "piece_square_9": {"PieceConfig": {"size": {"x": 3, "y": 3}, "blocks": [
        {"type": "normal_block", "position": {"x": 0, "y": 0}}, {"type": "normal_block", "position": {"x": 1, "y": 0}},
        {"type": "normal_block", "position": {"x": 2, "y": 0}}, {"type": "normal_block", "position": {"x": 0, "y": 1}},
        {"type": "normal_block", "position": {"x": 1, "y": 1}}, {"type": "normal_block", "position": {"x": 2, "y": 1}},
        {"type": "normal_block", "position": {"x": 0, "y": 2}}, {"type": "normal_block", "position": {"x": 1, "y": 2}},
        {"type": "normal_block", "position": {"x": 2, "y": 2}}]}},
    "piece_corner_3": {"PieceConfig": {"size": {"x": 2, "y": 2}, "blocks": [
        {"type": "normal_block", "position": {"x": 0, "y": 0}},
        {"type": "normal_block", "position": {"x": 1, "y": 0}},
        {"type": "normal_block", "position": {"x": 0, "y": 1}}]}}
})";

// Loads kConfig, or the given text, into the shared config context.
inline void LoadConfig(const char* text = kConfig) {
    ConfigManager::LoadFromText("Data/Test", text);
}

// Fresh singletons and shared contexts, the engine's log captured, a player of our own, and the
// factory over the shared contexts.
class BoardTest : public TestSupport::SingletonTest {
protected:
    void SetUp() override {
        SingletonTest::SetUp();
        capture.emplace();
        player.emplace();
        EntityService::singleton().Initialize(Contexts::sharedInstance());
    }
    void TearDown() override {
        systems.reset();
        player.reset();
        capture.reset();
        SingletonTest::TearDown();
    }

    Contexts& contexts() { return Contexts::sharedInstance(); }
    GameContext& game() { return contexts().game(); }
    AnimationContext& animation() { return contexts().animation(); }
    EntityService& factory() { return EntityService::singleton(); }
    std::vector<std::string> Errors() { return capture->Sink().Lines(Engine::LogType::Error); }

    // The systems the frames run, in order; Initialize runs at once.
    void UseSystems(std::vector<std::unique_ptr<Ecs::ISystem>> members) {
        systems = std::make_unique<Ecs::Systems>();
        for (auto& member : members) {
            systems->Add(std::move(member));
        }
        systems->Initialize();
    }
    // One frame of `seconds` (unscaled): the clocks advance, then the execute and cleanup passes.
    void Frame(float seconds) {
        player->Step(seconds);
        if (systems) {
            systems->Execute();
            systems->Cleanup();
        }
    }

    std::optional<Engine::ScopedLogCapture> capture;
    std::optional<Engine::Player> player;
    std::unique_ptr<Ecs::Systems> systems;
};

// Records, for every component index of a context, the entities it reaches and in which order:
// one group per index, each reporting the entities that enter it.
class ComponentOrder {
public:
    explicit ComponentOrder(Ecs::Context& context) : context_(&context) {
        for (int index = 0; index < context.totalComponents(); ++index) {
            const int indices[] = {index};
            Ecs::Group& group = context.GetGroup(Ecs::AllOf(std::span<const int>(indices)));
            const Ecs::HandlerId id = group.OnEntityAdded.Add(
                [this, index](Ecs::Group&, Ecs::Entity& entity, int, Ecs::IComponent*) {
                    added_.emplace_back(&entity, index);
                });
            subscriptions_.emplace_back(&group, id);
        }
    }
    ~ComponentOrder() {
        for (const auto& [group, id] : subscriptions_) {
            (void)group->OnEntityAdded.Remove(id);  // each was added once
        }
    }
    ComponentOrder(const ComponentOrder&) = delete;
    ComponentOrder& operator=(const ComponentOrder&) = delete;

    // The names of the components the entity received, in order (a replacement counts again).
    std::vector<std::string> Of(const Ecs::Entity* entity) const {
        std::vector<std::string> names;
        for (const auto& [e, index] : added_) {
            if (e == entity) {
                names.push_back(context_->contextInfo().componentNames[static_cast<std::size_t>(index)]);
            }
        }
        return names;
    }

private:
    Ecs::Context* context_;
    std::vector<std::pair<const Ecs::Entity*, int>> added_;
    std::vector<std::pair<Ecs::Group*, Ecs::HandlerId>> subscriptions_;
};

}  // namespace BoardTestSupport
