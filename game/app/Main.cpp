/*
 * Starts the game once its services are up and carries out the session operations that menus call.
 * Control runs from Awake through Start to the start-up callback, which enters InitialCall and
 * StartGame. Until StartGame has set gameContext_, Play and DestroyGame return without touching a
 * game. After that they act on the game by adding, flagging and removing entities in that context,
 * and Play reads the same context to decide whether a new level may load.
 */
#include "game/app/Main.h"

#include <vector>

#include "engine/Application.h"
#include "engine/Camera.h"
#include "engine/Debug.h"
#include "engine/Scene.h"
#include "framework/core/Logging/Dbg.h"
#include "framework/tutorial/TutorialPanel.h"
#include "game/app/GameController.h"
#include "game/app/Services/GameServicesStartup.h"
#include "game/app/Settings/ContextInitializer.h"
#include "game/menus/MenuSystem/MenuManager.h"
#include "game/model/Contexts.h"
#include "game/model/Game/GameContext.h"
#include "game/model/Player/PlayerContext.h"
#include "game/rules/BoardUtils.h"
#include "game/rules/Constants.h"
#include "game/rules/InputController.h"
#include "game/rules/Menus.h"
#include "game/rules/PlayerUtils.h"
#include "game/rules/Services/AdPacing.h"
#include "game/rules/Services/DataProvider.h"
#include "game/rules/Services/GameServices.h"
#include "game/rules/Util.h"
#include "game/view/CameraController.h"
#include "game/view/ObjectPool.h"

namespace {

// Where the camera entity starts and returns to at each play.
constexpr Vector3 kCameraStart{0.0f, 0.0f, -10.0f};

}  // namespace

// OnDestroy withdraws too; doing it here as well covers a Main that is deleted without that
// callback, so that IMain does not keep a pointer to it.
Main::~Main() {
    Withdraw(this);
}

// Gives nullptr also when the registered IMain is another implementation, since the cast then
// fails.
Main* Main::Instance() {
    return dynamic_cast<Main*>(IMain::Instance());
}

// The settings are filled here, before Start, because the service slots read them when start-up
// makes the services.
void Main::Awake() {
    ContextInitializer::Initialize();
    Engine::Application::targetFrameRate(60);
    Engine::Application::multiTouchEnabled(false);
    Register(this);
}

void Main::Start() {
    Present(Menus::LaunchMenu, false);
    // The callback may run after this Main has been destroyed, so it holds a Ref and checks it
    // instead of capturing this.
    const Engine::Ref<Main> self(this);
    GameServicesStartup::Initialize([self] {
        if (Main* main = self.Get()) {
            main->InitialCall();
        }
    });
}

void Main::InitialCall() {
    StartGame();
}

void Main::StartGame() {
    AdPacing::Initialize();
    InitializeObjectPool();
    LoadGame();
    // gameContext_ doubles as the sign that the game has started: it is null before this point,
    // and Play and DestroyGame test it.
    Contexts& contexts = Contexts::sharedInstance();
    gameContext_ = &contexts.game();
    playerContext_ = &contexts.player();

    GameEntity* camera = gameContext_->CreateEntity();
    if (Engine::Camera* mainCamera = Engine::Camera::main()) {
        mainCamera->gameObject()->AddComponent<CameraController>()->Init(*camera);
        camera->AddCamera(TransformRef(mainCamera->transform()));
    } else {
        Engine::Debug::LogError("The scene has no main camera: the camera entity has no camera");
    }
    // The entity gets its position even without a main camera; only the camera component and the
    // controller depend on one.
    camera->AddPosition(kCameraStart);
}

void Main::InitializeObjectPool() {
    ObjectPool::GetInstance().Init(transform());
}

// Main.h only forward-declares GameController, so the field is a Ref to Behaviour and the cast
// back is made here, where the type is complete.
GameController* Main::gameController() const {
    return gameController_.As<GameController>();
}

// Adds no load command itself; that is left to Play. A second call would make another "Game"
// object and point the references at it.
void Main::LoadGame() {
    Engine::GameObject* game = Engine::Scene::CreateObject("Game");
    game_ = game;
    gameController_ = game->AddComponent<GameController>();
    inputController_ = game->AddComponent<InputController>();
}

InputController* Main::inputController() const {
    return inputController_.As<InputController>();
}

void Main::Play(const std::string& levelId) {
    if (!gameContext_) {
        Engine::Debug::LogWarning("Play before the game has started: " + levelId + " is not loaded");
        return;
    }
    if (gameContext_->hasLoadLevelCommand() || gameContext_->hasGameSession()) {
        Dbg::Log("A level is loading or being played: Play of " + levelId + " is ignored");
        return;
    }
    // The board and tray of the game that ended go at the end of this frame; a level loaded now
    // would build a second board beside them (a press during the restart delay).
    if (gameContext_->isBoard() || gameContext_->isPieceTray()) {
        Dbg::Log("The last game is still being taken down: Play of " + levelId + " is ignored");
        return;
    }
    gameContext_->CreateEntity()->AddLoadLevelCommand(levelId);
    if (gameContext_->hasCamera()) {
        GameEntity* camera = gameContext_->cameraEntity();
        // An animation left on the camera is taken off before the position is reset, so the two do
        // not compete for it.
        if (camera->hasAnimatingEntity()) {
            camera->RemoveAnimatingEntity();
        }
        camera->ReplacePosition(kCameraStart);
    }
    AdPacing::ShowBanner();
    ControlShowRateUs();
}

void Main::ControlShowRateUs() {
    if (!PlayerUtils::RateUsShown() &&
        PlayerUtils::GamesPlayed() >= Constants::Game::RATE_US_POPUP_DISPLAY_COUNT) {
        // Set before the popup is presented, so no later Play asks again. The count is compared
        // with >=, so the popup still comes if the exact count went by without a Play.
        PlayerUtils::RateUsShown(true);
        Present(Menus::RateUsPopup, false);
    }
}

void Main::DestroyGame() {
    if (!gameContext_) {
        return;
    }
    // Entities are collected first and flagged afterwards, so no group is read while its entities
    // change. A piece that is also animating is listed twice, which only sets its flag to true
    // again.
    std::vector<GameEntity*> doomed;
    for (const Ecs::Matcher* matcher : {&GameMatcher::Block(), &GameMatcher::Piece(), &GameMatcher::Tile(),
                                        &GameMatcher::AnimatingEntity()}) {
        for (GameEntity* entity : gameContext_->GetEntities(*matcher)) {
            doomed.push_back(entity);
        }
    }
    if (gameContext_->isBoard()) {
        doomed.push_back(gameContext_->boardEntity());
    }
    if (gameContext_->isPieceTray()) {
        doomed.push_back(gameContext_->pieceTrayEntity());
    }
    for (GameEntity* entity : doomed) {
        entity->isDestroyed(true);
    }
    // The session goes at once while the board and tray are only flagged, which is why Play checks
    // for those two separately.
    if (gameContext_->hasGameSession()) {
        gameContext_->RemoveGameSession();
    }
    using Corvane::Framework::Services::Tutorial::TutorialPanel;
    if (TutorialPanel* panel = TutorialPanel::Instance(); panel != nullptr && panel->popup) {
        panel->popup->gameObject()->SetActive(false);
    }
}

void Main::EndGame() {
    DestroyGame();
    AdPacing::HideBanner();
}

void Main::Restart() {
    DestroyGame();
    BoardUtils::DeleteSavedLevel();
    const Engine::Ref<Main> self(this);
    // Play refuses while the board or tray still exists, and DestroyGame has only flagged them, so
    // the call waits. The current level is read when the delay ends, not now. If another level has
    // started loading by then, Play ignores this call.
    Util::CallFrameDelayed(3, [self] {
        if (Main* main = self.Get()) {
            main->Play(PlayerUtils::GetCurrentLevel());
        }
    });
}

void Main::menuManager(Corvane::MenuSystem::MenuManager* manager) {
    menuManager_ = manager;
}

Corvane::MenuSystem::MenuManager* Main::menuManager() const {
    return menuManager_.As<Corvane::MenuSystem::MenuManager>();
}

void Main::Present(std::string_view menu, bool waitAnimationEnd) {
    Corvane::MenuSystem::MenuManager* manager = menuManager();
    if (!manager) {
        Engine::Debug::LogWarning("No menu manager: " + std::string(menu) + " is not presented");
        return;
    }
    manager->Present(menu, waitAnimationEnd);
}

void Main::Close(std::string_view menu) {
    Corvane::MenuSystem::MenuManager* manager = menuManager();
    if (!manager) {
        Engine::Debug::LogWarning("No menu manager: " + std::string(menu) + " is not closed");
        return;
    }
    manager->Close(menu);
}

void Main::OnApplicationPause(bool paused) {
    // Before the services are up there is no data service, and nothing to save.
    std::shared_ptr<DataProvider> provider = GameServices::Find<DataProvider>();
    if (!provider) {
        return;
    }
    // A paused app can be ended without OnDestroy being called, so progress is saved at the pause
    // and read again on return.
    if (paused) {
        provider->SaveGame();
    } else {
        provider->LoadGame();
    }
}

void Main::OnDestroy() {
    if (std::shared_ptr<DataProvider> provider = GameServices::Find<DataProvider>()) {
        provider->SaveGame();
    }
    Withdraw(this);
}
