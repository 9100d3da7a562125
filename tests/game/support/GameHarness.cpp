/*
 * Boots the game on a headless player and lets a test drive it frame by frame. The constructor
 * prepares the surroundings before a scene exists, Boot builds the scene and begins listening to
 * its menu manager, and Step advances the player. The waiting methods step until a condition on
 * the scene holds. Sounds, haptics, menu requests and analytics calls gather in recorders that the
 * test reads afterwards.
 */
#include "tests/game/support/GameHarness.h"

#include "base/Reset.h"
#include "engine/Application.h"
#include "engine/Backend/Backends.h"
#include "engine/Resources.h"
#include "engine/Screen.h"
#include "engine/UI/Button.h"
#include "framework/core/Services/Base/ServiceLocator.h"
#include "framework/haptic/HapticsLibrary.h"
#include "game/app/Services/GameServicesStartup.h"
#include "game/app/Settings/ServiceSettings.h"
#include "game/data/GameData.h"
#include "game/menus/MenuSystem/MenuManager.h"
#include "game/model/Game/GameContext.h"
#include "game/model/Game/GameEntity.h"
#include "tests/game/support/MainMenuPlayButton.h"

namespace GameTestSupport {

using Corvane::Framework::Core::Services::Base::ServiceLocator;
using Corvane::Framework::Services::Persistence::IPersistencyService;

GameHarness::GameHarness()
    : audio_(std::make_shared<Engine::RecordingAudioOutput>()),
      haptics_(std::make_shared<RecordingHapticsLibrary>()),
      analytics_(std::make_shared<std::vector<AnalyticsGameUtils::Call>>()) {
    // Clears what an earlier test in the same process left behind, before the set-up below
    // installs its own state.
    Base::ResetAllSingletons();
    capture_.emplace();
    Engine::Application::SetDataPath(data_.Path().string());
    Engine::Resources::SetFolder(GameData::ResourceFolder());
    Engine::Screen::SetSize(kScreenWidth, kScreenHeight);
    player_.emplace();
    if (!audio_->Open()) {
        ADD_FAILURE() << "the recording audio output does not open";
    }
    Engine::Backends::audio(audio_);
    Corvane::Framework::Services::HapticService::HapticsLibrary::Use(haptics_);
    ServiceSettings::UseDeployment(ServiceSettings::Deployment{std::filesystem::path(), false});
    // Captures the shared list instead of the harness, so the recorder stays valid even if it is
    // called after the harness is gone.
    AnalyticsGameUtils::SetRecorder(
        [calls = analytics_](const AnalyticsGameUtils::Call& call) { calls->push_back(call); });
}

GameHarness::~GameHarness() {
    // The order matters: the finger goes before the player it acts on, the player before the
    // singletons its objects may still use, and the log capture last, so that lines logged during
    // the teardown are still caught.
    touch_.reset();
    player_.reset();
    Base::ResetAllSingletons();
    capture_.reset();
}

GameServiceSlots& GameHarness::slots() {
    return GameServicesStartup::Slots();
}

GameScene::Objects GameHarness::Boot() {
    scene_ = GameScene::Build();
    main_ = scene_.main;
    menus_ = scene_.menuManager;
    if (scene_.menuManager) {
        // The listener holds a pointer to this harness, which therefore must stay at its address;
        // the deleted copy operations see to that.
        scene_.menuManager->requested().Add(
            [this](const MenuRequest& request) { menuRequests_.push_back(request); });
    }
    return scene_;
}

bool GameHarness::BootAndStart(int maxFrames) {
    Boot();
    // The condition is checked before each frame and once after the last, so a limit of 10 gives
    // up to 11 checks.
    return StepUntil([this] { return started(); }, maxFrames);
}

bool GameHarness::started() const {
    const Main* main = main_.Get();
    return main && main->gameController() != nullptr;
}

bool GameHarness::InGameWithViews() {
    GameContext& g = contexts().game();
    if (!g.boardEntity() || !g.pieceTrayEntity() || !g.hasGameSession()) {
        return false;
    }
    // One piece without a view is enough to fail; a list with no pieces passes.
    for (GameEntity* piece : g.GetEntities(GameMatcher::Piece())) {
        if (!piece->hasView()) {
            return false;
        }
    }
    Engine::GameObject* menu = FindObject("InGameMenu");
    Engine::GameObject* mainMenu = FindObject("MainMenu");
    return menu && menu->activeInHierarchy() && mainMenu && !mainMenu->activeSelf();
}

bool GameHarness::PlayFromMainMenu(int maxFrames) {
    Engine::Button* play = nullptr;
    const bool shown = StepUntil(
        [this, &play] {
            // Keeps the button from the check that succeeded; it is pressed below with no frame in
            // between, so it cannot go stale.
            play = MainMenuPlayButton(main_.Get());
            return play != nullptr;
        },
        maxFrames);
    if (shown) {
        play->onClick().Invoke();
    }
    return shown;
}

void GameHarness::Step(int frames) {
    for (int i = 0; i < frames; ++i) {
        player_->Step(kFrameSeconds);
    }
}

std::int64_t GameHarness::frame() const {
    return player_->time().frameCount;
}

Main& GameHarness::main() {
    Main* main = main_.Get();
    if (!main) {
        throw std::logic_error("Main is not there: the scene is not built, or Main was destroyed");
    }
    return *main;
}

GameController* GameHarness::gameController() const {
    const Main* main = main_.Get();
    return main ? main->gameController() : nullptr;
}

Contexts& GameHarness::contexts() {
    return Contexts::sharedInstance();
}

Engine::TouchInjector& GameHarness::touch() {
    // Made on first use and then kept, so later calls continue with the same finger.
    if (!touch_) {
        touch_ = std::make_unique<Engine::TouchInjector>();
    }
    return *touch_;
}

std::vector<std::string> GameHarness::SoundsPlayed() const {
    std::vector<std::string> names;
    for (const Engine::RecordingAudioOutput::Call& call : audio_->calls()) {
        // Other actions are skipped; a clip played twice is listed twice.
        if (call.action == Engine::RecordingAudioOutput::Action::Play) {
            names.push_back(call.clip);
        }
    }
    return names;
}

IPersistencyService& GameHarness::db() {
    ServiceLocator& locator = ServiceLocator::Instance();
    if (!locator.HasService<IPersistencyService>()) {
        throw std::logic_error("the persistence service is not registered (has the game started?)");
    }
    return *locator.GetService<IPersistencyService>();
}

Engine::GameObject* GameHarness::FindObject(std::string_view name) const {
    return player_->Find(name);
}

}  // namespace GameTestSupport
