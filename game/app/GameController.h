#pragma once

#include <memory>

#include "engine/Behaviour.h"
#include "game/model/Contexts.h"
#include "game/rules/Systems/NamedFeature.h"

class GameContext;

// The behaviour on the object "Game" that owns the game's system tree: built when the behaviour
// is created, initialised before its first frame, then executed and cleaned up every frame. The
// tree's tear-down never runs.
class GameController final : public Engine::Behaviour {
public:
    // The root "Game Systems" with its eight members in run order: BoardSystems, PlayerSystems,
    // CameraSystems, ViewSystem, AnimationSystems, PlayerEventSystems, GameEventSystems,
    // DestroyEntitySystem.
    static std::unique_ptr<NamedFeature> CreateSystems(Contexts& contexts);
    // Hands the contexts to the entity factory.
    static void CreateServices(Contexts& contexts);

    // The tree; null before Awake and after the object is destroyed.
    NamedFeature* systems() const { return _systems.get(); }

protected:
    // Builds the tree from the shared contexts, clears what its collectors recorded so far and
    // creates the services.
    void Awake() override;
    // The tree's initialise pass, then the game's constant analytics payload.
    void Start() override;
    // The execute pass, then the cleanup pass.
    void Update() override;
    // Lets the tree go with the object: its groups and collectors belong to the contexts, which
    // may be gone before the scene frees its objects.
    void OnDestroy() override;

private:
    std::unique_ptr<NamedFeature> _systems;
    GameContext* gameContext = nullptr;
};
