/*
 * Assembles the game's systems into one tree and drives it from the engine's callbacks. Awake
 * builds the tree over the shared contexts and readies the entity factory, Start runs the
 * initialise pass, and Update runs one execute and one cleanup pass. The order of the Add calls is
 * the order in which systems run within a pass.
 */
#include "game/app/GameController.h"

#include "game/model/Events/GameEventSystems.h"
#include "game/model/Events/PlayerEventSystems.h"
#include "game/model/Game/GameContext.h"
#include "game/rules/Analytics/AnalyticsGameUtils.h"
#include "game/rules/EntityService.h"
#include "game/rules/Systems/Animation/AnimationSystems.h"
#include "game/rules/Systems/BoardSystems.h"
#include "game/rules/Systems/DestroyEntitySystem.h"
#include "game/rules/Systems/PlayerSystems.h"
#include "game/view/CameraSystems.h"
#include "game/view/ViewSystem.h"
#include "game/view/ViewTemplates.h"

std::unique_ptr<NamedFeature> GameController::CreateSystems(Contexts& contexts) {
    auto root = std::make_unique<NamedFeature>("Game Systems");
    root->Add(std::make_unique<BoardSystems>(contexts));
    root->Add(std::make_unique<PlayerSystems>(contexts));
    root->Add(std::make_unique<CameraSystems>(contexts));
    root->Add(std::make_unique<ViewSystem>(contexts));
    root->Add(std::make_unique<AnimationSystems>(contexts));
    root->Add(std::make_unique<PlayerEventSystems>(contexts));
    root->Add(std::make_unique<GameEventSystems>(contexts));
    // Stays last, so the other systems have had their turn in the pass before it.
    root->Add(std::make_unique<DestroyEntitySystem>(contexts));
    return root;
}

void GameController::CreateServices(Contexts& contexts) {
    EntityService::singleton().Initialize(contexts);
}

void GameController::Awake() {
    Contexts& contexts = Contexts::sharedInstance();
    ViewTemplates::Register();
    _systems = CreateSystems(contexts);
    _systems->ClearReactiveSystems();
    CreateServices(contexts);
    gameContext = &contexts.game();
}

void GameController::Start() {
    _systems->Initialize();
    AnalyticsGameUtils::InitializeConstantEvents();
}

void GameController::Update() {
    // The tree is used without a null check, so this may only run between Awake and OnDestroy.
    _systems->Execute();
    _systems->Cleanup();
}

void GameController::OnDestroy() {
    _systems.reset();
}
