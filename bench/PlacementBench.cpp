// One drop on a nearly full board, headless: the placement check and the placement, the clearing
// of a group of ten and its ripple of removals, until no command and no animation is pending.
// The figures are the frames a move takes and the CPU time of each whole frame (systems, views,
// animations, event systems) over the move.
#include <benchmark/benchmark.h>

#include <vector>

#include "bench/BenchSummary.h"
#include "bench/BenchSupport.h"
#include "bench/GameBench.h"
#include "engine/Transform.h"
#include "game/model/Animation/AnimationContext.h"
#include "game/model/Contexts.h"
#include "game/model/Game/GameContext.h"
#include "game/model/Records/GameSessionData.h"
#include "game/rules/BoardUtils.h"
#include "game/rules/Config/ConfigManager.h"
#include "game/rules/Constants.h"
#include "game/rules/EntityService.h"

namespace {

// The colour of a board cell: the bottom row is colour 1 and waits for the block that joins it at
// (0, 0); above it no two edge neighbours match and none is colour 1.
int ColorAt(int x, int y) {
    static constexpr int kColors[4] = {0, 4, 2, 3};
    return y == 0 ? 1 : kColors[(x + 2 * y) % 4];
}

// A started headless game with a session on a full board (but for (0, 0)) and a full tray.
class DropBench {
public:
    // Starts the game and lays the board; whether it started.
    bool Start() {
        if (game_.BuildAndStart() < 0) {
            return false;
        }
        Step();
        ConfigManager::LoadFile("Data/Levels/default");
        auto data = std::make_shared<GameSessionData>();
        data->levelId = Constants::Game::DEFAULT_LEVEL;
        GameEntity* session = game().SetGameSession(data);
        session->AddScore(0);
        session->isScorable(true);
        board_ = EntityService::singleton().CreateBoard({10, 10}, nullptr);
        tray_ = EntityService::singleton().CreatePieceTray();
        if (board_ == nullptr || tray_ == nullptr) {
            return false;
        }
        for (int slot = 1; slot < 3; ++slot) {
            tray_->grid().array(slot, 0) = EntityService::singleton().CreatePiece(
                ConfigManager::GetConfigEntity("piece_1"), tray_, {slot, 0}, {4}, 0);
        }
        Refill();
        pending_ = &game()
                        .GetGroup(GameMatcher::AnyOf({GameMatcher::Execute(), GameMatcher::ExecuteTimer()})
                                      .NoneOf({GameMatcher::CheckBoardCommand()}))
                        .group();
        animations_ = &Contexts::sharedInstance().animation().GetGroup(AnimationMatcher::Animation()).group();
        return true;
    }

    // Untimed: the board refilled but for (0, 0), a one-block piece of the bottom row's colour in
    // slot 0 held over (0, 0), and let go.
    void Prepare() {
        Refill();
        for (GameEntity* check : game().GetEntities(GameMatcher::CheckBoardCommand())) {
            check->Destroy();
        }
        GameEntity* piece = EntityService::singleton().CreatePiece(ConfigManager::GetConfigEntity("piece_1"),
                                                                   tray_, {0, 0}, {1}, 0);
        tray_->grid().array(0, 0) = piece;
        piece->ReplaceScale(Vector3(1.0f, 1.0f, 1.0f));
        Step();
        GameEntity* block = piece->grid().array(0, 0).Get();
        GameEntity* tile = board_->bePlaced().tiles(0, 0).Get();
        const Vector3 offset = ViewPosition(tile) - ViewPosition(block);
        piece->ReplacePosition(piece->position().value + offset);
        Step();
        BoardUtils::AddControlPlacePieceCommand(game(), piece);
    }

    // Timed: frames until nothing is pending; each frame's CPU seconds are appended. The frames,
    // or -1 when the move did not settle within 200.
    int Move(std::vector<double>& frameCpu) {
        for (int frames = 1; frames <= 200; ++frames) {
            const double before = Bench::ThreadCpuSeconds();
            Step();
            frameCpu.push_back(Bench::ThreadCpuSeconds() - before);
            if (pending_->count() == 0 && animations_->count() == 0) {
                return frames;
            }
        }
        return -1;
    }

    // Whether the last move cleared the bottom row (the board's (9, 0) is empty).
    bool Cleared() const { return !board_->grid().array(9, 0); }

private:
    static GameContext& game() { return Contexts::sharedInstance().game(); }
    static Vector3 ViewPosition(GameEntity* entity) {
        return entity->view().controller.Get()->transform()->position();
    }
    void Step() { game_.Step(); }
    void Refill() {
        for (int x = 0; x < 10; ++x) {
            for (int y = 0; y < 10; ++y) {
                if ((x != 0 || y != 0) && !board_->grid().array(x, y)) {
                    (void)EntityService::singleton().CreateBlock(board_, "normal_block", {x, y},
                                                                 ColorAt(x, y));
                }
            }
        }
    }

    Bench::HeadlessGame game_{"tessara-bench-drop"};
    GameEntity* board_ = nullptr;
    GameEntity* tray_ = nullptr;
    Ecs::Group* pending_ = nullptr;
    Ecs::Group* animations_ = nullptr;
};

void BM_Placement_DropClearingAGroupOfTen(benchmark::State& state) {
    DropBench bench;
    if (!bench.Start()) {
        state.SkipWithError("the game did not start");
        return;
    }
    Bench::MeasureMove(
        state,
        [&bench] {
            bench.Prepare();
            return true;
        },
        [&bench](std::vector<double>& frameCpu) { return bench.Move(frameCpu); },
        [&bench] { return bench.Cleared(); }, "", "the drop did not settle with its group cleared",
        {"placement: drop clearing a group of 10 on a full board (frames, release to settled)",
         "placement: that drop, CPU per whole frame (median)", Bench::Target::AtMost(200),
         "placement: that drop, CPU per whole frame (p99)", Bench::Target::AtMost(1000), "us"});
}
BENCHMARK(BM_Placement_DropClearingAGroupOfTen)->Iterations(40)->Unit(benchmark::kMillisecond);

}  // namespace
