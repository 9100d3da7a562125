#pragma once

#include <string>
#include <string_view>

#include "engine/Behaviour.h"
#include "engine/GameObject.h"
#include "game/rules/IMain.h"

class GameController;
class InputController;
class GameContext;
class PlayerContext;
namespace Corvane::MenuSystem {
class MenuManager;
}

// The scene behaviour that starts the game: it fills the service settings when it is created,
// starts the services when it starts, and once they are up builds the object "Game" with the
// system tree and the camera entity. It offers the session operations the menus call (IMain).
class Main final : public Engine::Behaviour, public IMain {
public:
    ~Main() override;

    // The Main registered last, or nullptr.
    static Main* Instance();

    // The scene's menu manager, set while the scene is built.
    void menuManager(Corvane::MenuSystem::MenuManager* manager);
    Corvane::MenuSystem::MenuManager* menuManager() const;
    // The object "Game", its controller and its touch input while they live.
    Engine::GameObject* game() const { return game_.Get(); }
    GameController* gameController() const;
    InputController* inputController() const;

    // A load command for the level (the level loads in the next frame), the camera back to its
    // start, the banner, the rate-us check. Nothing while a load command is pending or a game
    // session exists.
    void Play(const std::string& levelId) override;
    // DestroyGame, then the banner hidden.
    void EndGame() override;
    // DestroyGame, the saved level deleted, Play of the current level three frames later.
    void Restart() override;
    // Flags every block, piece, tile, animating entity, the board and the tray Destroyed and
    // removes the session; what is absent is skipped.
    void DestroyGame();

    void Present(std::string_view menu, bool waitAnimationEnd) override;
    void Close(std::string_view menu) override;

    // The steps of start-up once the services are up.
    void InitialCall();
    void StartGame();
    void InitializeObjectPool();
    void LoadGame();
    // The rate-us popup, once per installation, at the first play after the 31st counted game.
    void ControlShowRateUs();

protected:
    void Awake() override;
    void Start() override;
    void OnApplicationPause(bool paused) override;
    void OnDestroy() override;

private:
    Engine::Ref<Engine::Behaviour> menuManager_;  // the MenuManager
    Engine::Ref<Engine::GameObject> game_;
    Engine::Ref<Engine::Behaviour> gameController_;
    Engine::Ref<Engine::Behaviour> inputController_;
    GameContext* gameContext_ = nullptr;
    PlayerContext* playerContext_ = nullptr;
};
