// One whole move of the running game, headless, played by a scripted finger: the pick of the only
// piece in the tray, its drag over 30 frames, the drop on a full board, the clearing of a group of
// 30 with its ripple of removals, and the refill of the emptied tray, until nothing is pending. The
// figures are the frames the move takes and the CPU time of each whole logic frame over it
// (systems, views, animations, event systems).
#include <benchmark/benchmark.h>

#include <optional>
#include <vector>

#include "bench/BenchSummary.h"
#include "bench/BenchSupport.h"
#include "bench/GameBench.h"
#include "engine/Input/TouchInjector.h"
#include "engine/Transform.h"
#include "game/model/Animation/AnimationContext.h"
#include "game/model/Contexts.h"
#include "game/model/Game/GameContext.h"
#include "game/rules/Config/ConfigManager.h"
#include "game/rules/Constants.h"
#include "game/rules/EntityService.h"

namespace {

constexpr int kDragFrames = 30;
constexpr int kClearedRows = 3;

// The colour of a board cell: the bottom rows are colour 1 and wait for the block that joins them
// at (0, 0); above them no two edge neighbours match and none is colour 1. Clearing the bottom rows
// leaves room for every piece the refill can bring, so the move never ends the game.
int ColorAt(int x, int y) {
    static constexpr int kColors[4] = {0, 4, 2, 3};
    return y < kClearedRows ? 1 : kColors[(x + 2 * y) % 4];
}

// The default level running in a started headless game, its board and tray laid out by the bench.
class WholeMove {
public:
    // Starts the game and the level; whether both started.
    bool Start() {
        if (!game_.StartAndPlay(Constants::Game::DEFAULT_LEVEL, 600)) {
            return false;
        }
        for (int frame = 0; frame < 600; ++frame) {
            if (Settled() && game().boardEntity() != nullptr && game().pieceTrayEntity() != nullptr) {
                touch_.emplace();
                return true;
            }
            Step();
        }
        return false;
    }

    // Untimed: the tray emptied but for a one-block piece of the bottom rows' colour in slot 0, the
    // board filled but for (0, 0), every view in place.
    bool Prepare() {
        GameEntity* tray = game().pieceTrayEntity();
        for (int slot = 0; slot < 3; ++slot) {
            if (GameEntity* piece = tray->grid().array(slot, 0).Get()) {
                DestroyPiece(piece);
                tray->grid().array(slot, 0) = nullptr;
            }
        }
        GameEntity* board = game().boardEntity();
        for (int x = 0; x < 10; ++x) {
            for (int y = 0; y < 10; ++y) {
                GameEntity* block = board->grid().array(x, y).Get();
                const bool wanted = x != 0 || y != 0;
                if (block != nullptr &&
                    (!wanted || !block->hasBlockColor() || block->blockColor().index != ColorAt(x, y))) {
                    block->isDestroyed(true);
                    board->grid().array(x, y) = nullptr;
                    block = nullptr;
                }
                if (block == nullptr && wanted) {
                    (void)EntityService::singleton().CreateBlock(board, "normal_block", {x, y},
                                                                 ColorAt(x, y));
                }
            }
        }
        for (GameEntity* check : game().GetEntities(GameMatcher::CheckBoardCommand())) {
            check->Destroy();
        }
        tray->grid().array(0, 0) = EntityService::singleton().CreatePiece(
            ConfigManager::GetConfigEntity("piece_1"), tray, {0, 0}, {1}, 0);
        for (int frame = 0; frame < 120; ++frame) {
            Step();
            if (Settled() && Piece() != nullptr && Piece()->hasView()) {
                return true;
            }
        }
        return false;
    }

    // Timed: the pick, the drag towards the cell (0, 0) over kDragFrames frames, the drop, and
    // every frame until nothing is pending; each frame's CPU seconds are appended. The frames, or
    // -1 when the move did not settle within 600.
    int Move(std::vector<double>& frameCpu) {
        GameEntity* piece = Piece();
        const Vector3 start = ViewPosition(piece);
        const Vector3 tile = ViewPosition(game().boardEntity()->bePlaced().tiles(0, 0).Get());
        int frames = 0;
        auto step = [&] {
            const double before = Bench::ThreadCpuSeconds();
            Step();
            frameCpu.push_back(Bench::ThreadCpuSeconds() - before);
            ++frames;
        };
        touch_->DownAtWorld(start);
        step();
        // The held piece is lifted off the finger: aim the finger so that its block ends on the tile.
        Vector3 finger = start;
        for (int i = 1; i <= kDragFrames; ++i) {
            const Vector3 offset = ViewPosition(piece->grid().array(0, 0).Get()) - finger;
            const Vector3 target = tile - offset;
            const float t = static_cast<float>(i) / kDragFrames;
            finger = start + (target - start) * t;
            touch_->MoveToWorld(finger);
            step();
        }
        touch_->Up();
        step();
        while (frames < 600) {
            step();
            if (Settled() && TrayFull()) {
                return frames;
            }
        }
        return -1;
    }

    // Whether the last move cleared the bottom rows.
    bool Cleared() const {
        GameEntity* board = game().boardEntity();
        for (int x = 0; x < 10; ++x) {
            for (int y = 0; y < kClearedRows; ++y) {
                if (board->grid().array(x, y)) {
                    return false;
                }
            }
        }
        return true;
    }

private:
    static GameContext& game() { return Contexts::sharedInstance().game(); }
    static Vector3 ViewPosition(GameEntity* entity) {
        return entity->view().controller.Get()->transform()->position();
    }
    GameEntity* Piece() const { return game().pieceTrayEntity()->grid().array(0, 0).Get(); }
    static void DestroyPiece(GameEntity* piece) {
        if (piece->hasGrid()) {
            const auto& cells = piece->grid().array;
            for (int x = 0; x < cells.width(); ++x) {
                for (int y = 0; y < cells.height(); ++y) {
                    if (GameEntity* block = cells(x, y).Get()) {
                        block->isDestroyed(true);
                    }
                }
            }
        }
        piece->isDestroyed(true);
    }
    // No command waiting and no animation running.
    bool Settled() {
        if (pending_ == nullptr) {
            pending_ =
                &game()
                     .GetGroup(GameMatcher::AnyOf({GameMatcher::Execute(), GameMatcher::ExecuteTimer()}))
                     .group();
            animations_ =
                &Contexts::sharedInstance().animation().GetGroup(AnimationMatcher::Animation()).group();
        }
        return pending_->count() == 0 && animations_->count() == 0;
    }
    bool TrayFull() const {
        for (int slot = 0; slot < 3; ++slot) {
            GameEntity* piece = game().pieceTrayEntity()->grid().array(slot, 0).Get();
            if (piece == nullptr || !piece->hasView()) {
                return false;
            }
        }
        return true;
    }
    void Step() { game_.Step(); }

    Bench::HeadlessGame game_{"tessara-bench-whole-move"};
    std::optional<Engine::TouchInjector> touch_;
    Ecs::Group* pending_ = nullptr;
    Ecs::Group* animations_ = nullptr;
};

void BM_Game_WholeMoveOnAFullBoard(benchmark::State& state) {
    WholeMove bench;
    if (!bench.Start()) {
        state.SkipWithError("the game did not start");
        return;
    }
    Bench::MeasureMove(
        state, [&bench] { return bench.Prepare(); },
        [&bench](std::vector<double>& frameCpu) { return bench.Move(frameCpu); },
        [&bench] { return bench.Cleared(); }, "the board and tray could not be laid out",
        "the move did not settle with the bottom rows cleared and the tray refilled",
        {"game: whole move on a full board (pick, 30 drag frames, drop, clearing, refill), frames",
         "game: that move, CPU per whole logic frame (median)", Bench::Target::AtMost(0.2),
         "game: that move, CPU per whole logic frame (p99)", Bench::Target::AtMost(1), "ms"});
}
BENCHMARK(BM_Game_WholeMoveOnAFullBoard)->Iterations(20)->Unit(benchmark::kMillisecond);

}  // namespace
