// The board's grid work and its factory: the breadth-first colour fill beside a plain fill over
// an integer grid, the available-move check on a nearly full board, the command timers, and
// building a board and a piece from the shipped configuration.
#include <benchmark/benchmark.h>

#include <chrono>
#include <cmath>
#include <cstddef>
#include <memory>
#include <optional>
#include <vector>

#include "bench/BenchSummary.h"
#include "bench/BenchSupport.h"
#include "engine/Player.h"
#include "engine/Resources.h"
#include "game/data/GameData.h"
#include "game/model/Contexts.h"
#include "game/model/Game/GameContext.h"
#include "game/rules/BoardUtils.h"
#include "game/rules/Config/ConfigManager.h"
#include "game/rules/EntityService.h"
#include "game/rules/GridUtils.h"
#include "game/rules/Services/DataProvider.h"
#include "game/rules/Systems/CommandExecuteSystem.h"

namespace {

using Clock = std::chrono::steady_clock;

// Seconds per call of f over `calls` calls, as the median of `rounds` rounds.
template <class F>
double SecondsPerCall(F&& f, int calls, int rounds) {
    std::vector<double> samples;
    for (int r = 0; r < rounds; ++r) {
        // The clock is read once around the whole block, so its own cost is spread over all the
        // calls. The median then drops rounds that were disturbed by other load.
        const auto start = Clock::now();
        for (int i = 0; i < calls; ++i) {
            f();
        }
        samples.push_back(std::chrono::duration<double>(Clock::now() - start).count() / calls);
    }
    return Bench::MedianOf(std::move(samples));
}

// Fresh singletons, the shipped configuration loaded, a player for the clocks and the factory
// over the shared contexts.
class ShippedGame {
public:
    // The quiet_ member has already reset the singletons when this body starts, so the
    // configuration loads into a fresh state. The resource folder has to be set before the files
    // are loaded from it.
    ShippedGame() {
        Engine::Resources::SetFolder(GameData::ResourceFolder());
        for (const char* path : DataProvider::ConfigFiles) {
            ConfigManager::LoadFile(path);
        }
        player_.emplace();
        EntityService::singleton().Initialize(Contexts::sharedInstance());
    }
    // Ends the player while the singletons still stand; quiet_ resets them only after this body
    // has run.
    ~ShippedGame() { player_.reset(); }
    ShippedGame(const ShippedGame&) = delete;
    ShippedGame& operator=(const ShippedGame&) = delete;

    // One entity stands for the whole configuration. Cases that build from it must ask this first
    // and skip when it is false.
    bool ok() const { return ConfigManager::IsConfigEntityLoaded("board"); }
    GameContext& game() { return Contexts::sharedInstance().game(); }
    EntityService& factory() { return EntityService::singleton(); }
    Engine::Player& player() { return *player_; }

private:
    // Declared first so that it is built before the player and destroyed after it.
    Bench::QuietSingletons quiet_;
    std::optional<Engine::Player> player_;
};

// The plain floor: a breadth-first fill of one value over an integer grid, with a seen mask.
std::size_t PlainFill(const std::vector<int>& cells, int width, int height, int startX, int startY,
                      std::vector<int>& queue, std::vector<unsigned char>& seen) {
    // The queue and the mask belong to the caller and are reused, so repeated fills pay for no new
    // memory once both have grown.
    queue.clear();
    seen.assign(cells.size(), 0);
    // Cells are numbered column by column: in a 10 x 10 grid (4, 5) is 4 * 10 + 5 = 45, and the
    // loop below gets x and y back as 45 / 10 and 45 % 10.
    const int start = startX * height + startY;
    queue.push_back(start);
    // A cell is marked when it is queued, not when it is visited, so two neighbours cannot queue
    // it twice.
    seen[static_cast<std::size_t>(start)] = 1;
    // Nothing is taken off the queue; next walks along it while it grows, so its final size is the
    // number of cells filled.
    for (std::size_t next = 0; next < queue.size(); ++next) {
        const int at = queue[next];
        const int x = at / height;
        const int y = at % height;
        const int value = cells[static_cast<std::size_t>(at)];
        const int neighbours[4][2] = {{x - 1, y}, {x, y - 1}, {x, y + 1}, {x + 1, y}};
        for (const auto& n : neighbours) {
            // This has to come before the index is formed: from (4, 9) in a height of 10 the step
            // to y = 10 would give 50, which is the cell (5, 0) of the next column.
            if (n[0] < 0 || n[1] < 0 || n[0] >= width || n[1] >= height) {
                continue;
            }
            const int id = n[0] * height + n[1];
            if (cells[static_cast<std::size_t>(id)] == value && seen[static_cast<std::size_t>(id)] == 0) {
                seen[static_cast<std::size_t>(id)] = 1;
                queue.push_back(id);
            }
        }
    }
    return queue.size();
}

// The colour fill of the clearing over a full board of one colour: every block joins.
void BM_Board_SearchMatchFullBoard(benchmark::State& state) {
    ShippedGame shipped;
    if (!shipped.ok()) {
        state.SkipWithError("the game's resources are not built");
        return;
    }
    GameEntity* board = shipped.factory().CreateBoard({10, 10}, nullptr);
    for (int x = 0; x < 10; ++x) {
        for (int y = 0; y < 10; ++y) {
            (void)shipped.factory().CreateBlock(board, "normal_block", {x, y}, 2);
        }
    }
    const Array2D<GameEntityRef>& grid = board->grid().array;
    // A reference that yields null matches nothing, so an empty cell would stop the fill instead
    // of being read.
    auto sameColour = [](const GameEntityRef& a, const GameEntityRef& b) {
        const GameEntity* ea = a.Get();
        const GameEntity* eb = b.Get();
        return ea != nullptr && eb != nullptr && ea->blockColor().index == eb->blockColor().index;
    };
    auto ours = [&] {
        // The vector of the group is built and released on each call, and that is part of the
        // measured cost.
        const std::vector<IntVector2> group = GridUtils::SearchMatch(grid, {4, 5}, sameColour, false);
        benchmark::DoNotOptimize(group.data());
    };
    // Same size, same single value and same start as the board, so both fills reach all 100 cells
    // and the ratio compares equal work.
    const std::vector<int> cells(100, 2);
    std::vector<int> queue;
    std::vector<unsigned char> seen;
    queue.reserve(100);
    auto plain = [&] { benchmark::DoNotOptimize(PlainFill(cells, 10, 10, 4, 5, queue, seen)); };

    for (auto _ : state) {
        ours();
    }
    // The reported figures come from these 200 rounds of 200 calls per side, not from the
    // benchmark loop above.
    const Bench::PairTiming timing = Bench::Interleave(ours, plain, 200, 200);
    const double us = timing.ours * 1e6;
    state.counters["ours_us"] = us;
    state.counters["plain_us"] = timing.peer * 1e6;
    // The ratio is our time over the plain fill's, the inverse of PairTiming::Ratio, so smaller is
    // better and AtMost fits: 10 us against 4 us gives 2.5, which holds.
    Bench::Report({"board: SearchMatch over a full one-colour 10x10 board", us, "us",
                   Bench::Target::AtMost(15), "plain breadth-first fill over an integer grid",
                   timing.ours / timing.peer, Bench::Target::AtMost(5)});
}
BENCHMARK(BM_Board_SearchMatchFullBoard)->Unit(benchmark::kMicrosecond);

// No fit anywhere: the board is full but for isolated cells, and the piece is a 1 x 2 bar.
void BM_Board_CheckPieceNoFit(benchmark::State& state) {
    ShippedGame shipped;
    if (!shipped.ok()) {
        state.SkipWithError("the game's resources are not built");
        return;
    }
    GameEntity* board = shipped.factory().CreateBoard({10, 10}, nullptr);
    for (int x = 0; x < 10; ++x) {
        for (int y = 0; y < 10; ++y) {
            // Free: every third cell of every other column, never two side by side.
            const bool free = x % 2 == 0 && (y + x) % 3 == 0;
            // Column 0 leaves rows 0, 3, 6 and 9 free and column 2 leaves 1, 4 and 7, while odd
            // columns are full. In all, 17 cells stay free and 83 blocks are made.
            if (!free) {
                (void)shipped.factory().CreateBlock(board, "normal_block", {x, y}, 1);
            }
        }
    }
    // Bare entities are enough to mark the two cells of the bar as taken; no piece is built from
    // the configuration.
    Array2D<GameEntityRef> bar(1, 2);
    bar(0, 0) = shipped.game().CreateEntity();
    bar(0, 1) = shipped.game().CreateEntity();
    // Checked once before timing, because the figure is named for the case without a fit and would
    // mean something else if the bar found a place.
    if (BoardUtils::CheckPieceForAvailableMove(bar)) {
        state.SkipWithError("the bar fits");
        return;
    }
    auto check = [&] { benchmark::DoNotOptimize(BoardUtils::CheckPieceForAvailableMove(bar)); };
    for (auto _ : state) {
        check();
    }
    const double us = SecondsPerCall(check, 200, 200) * 1e6;
    state.counters["us"] = us;
    // With a NaN ratio and no ratio target, only the 5 us bound decides whether the row holds.
    Bench::Report({"board: CheckPieceForAvailableMove, no fit on a nearly full 10x10 board", us, "us",
                   Bench::Target::AtMost(5), "", std::nan(""), Bench::Target::Any()});
}
BENCHMARK(BM_Board_CheckPieceNoFit)->Unit(benchmark::kMicrosecond);

// One pass of the command timers over 100 pending commands, none of them due.
void BM_Board_CommandExecute100Timers(benchmark::State& state) {
    // There is no ok() check here: the commands hang on plain entities and nothing is built from
    // the configuration.
    ShippedGame shipped;
    GameContext& game = shipped.game();
    for (int i = 0; i < 100; ++i) {
        // The delay is so long that the single short step below leaves all 100 commands pending,
        // and each pass meets the same set.
        BoardUtils::AddRemoveBlockCommand(game, game.CreateEntity(), 1.0e9f);
    }
    CommandExecuteSystem system(Contexts::sharedInstance());
    system.Initialize();
    // The clock moves once, before the loop. No later step follows, so every timed pass sees the
    // same time.
    shipped.player().Step(1.0f / 60.0f);
    for (auto _ : state) {
        system.Execute();
    }
    const double us = SecondsPerCall([&] { system.Execute(); }, 200, 200) * 1e6;
    state.counters["us"] = us;
    Bench::Report({"commands: CommandExecuteSystem over 100 timers", us, "us", Bench::Target::AtMost(5), "",
                   std::nan(""), Bench::Target::Any()});
}
BENCHMARK(BM_Board_CommandExecute100Timers)->Unit(benchmark::kMicrosecond);

// Median seconds of one make() over rounds of `batch`, with the entities destroyed between rounds
// outside the timing.
template <class Make>
double SecondsPerBuild(GameContext& game, Make&& make, int batch, int rounds) {
    std::vector<double> samples;
    for (int r = 0; r < rounds; ++r) {
        const auto start = Clock::now();
        for (int i = 0; i < batch; ++i) {
            make();
        }
        samples.push_back(std::chrono::duration<double>(Clock::now() - start).count() / batch);
        // Clearing after the clock has been read keeps the context from growing from round to
        // round. It removes everything in the context, so make must not rely on an entity created
        // before the round.
        game.DestroyAllEntities();
    }
    return Bench::MedianOf(std::move(samples));
}

// The board of the default level: 10 x 10 with a tile on every cell.
void BM_Board_CreateBoard10x10(benchmark::State& state) {
    ShippedGame shipped;
    if (!shipped.ok()) {
        state.SkipWithError("the game's resources are not built");
        return;
    }
    // An empty list, but passed by address, unlike the nullptr of the cases that only need a grid
    // to fill.
    const std::vector<PieceConfigBlock> tiles;
    auto make = [&] { benchmark::DoNotOptimize(shipped.factory().CreateBoard({10, 10}, &tiles)); };
    for (auto _ : state) {
        make();
        // The board is destroyed with the timer stopped, so the loop counts building alone and
        // each build starts without the previous board.
        state.PauseTiming();
        shipped.game().DestroyAllEntities();
        state.ResumeTiming();
    }
    // A batch of one means each of the 300 samples is a single board built in a cleared context.
    const double us = SecondsPerBuild(shipped.game(), make, 1, 300) * 1e6;
    state.counters["us"] = us;
    Bench::Report({"factory: CreateBoard 10x10 with its tiles", us, "us", Bench::Target::AtMost(300), "",
                   std::nan(""), Bench::Target::Any()});
}
BENCHMARK(BM_Board_CreateBoard10x10)->Unit(benchmark::kMicrosecond);

// A 3 x 3 square piece in a tray slot.
void BM_Board_CreatePiece3x3(benchmark::State& state) {
    ShippedGame shipped;
    if (!shipped.ok()) {
        state.SkipWithError("the game's resources are not built");
        return;
    }
    ConfigEntity* square = ConfigManager::GetConfigEntity("piece_square_9");
    // Nine colours, one for each block of the 3 x 3 shape.
    const std::vector<int> colors{1, 2, 3, 4, 5, 1, 2, 3, 4};
    // The lambda below captures this pointer by reference, so it builds into whichever tray was
    // assigned last. It must be set before the first make() and again after each clearing.
    GameEntity* tray = nullptr;
    auto make = [&] {
        benchmark::DoNotOptimize(shipped.factory().CreatePiece(square, tray, {1, 0}, colors, 1));
    };
    tray = shipped.factory().CreatePieceTray();
    int made = 0;
    for (auto _ : state) {
        make();
        // Clearing once per 64 pieces bounds the number of live entities without stopping the
        // timer on each iteration. The tray goes with them, hence the new one.
        if (++made == 64) {
            state.PauseTiming();
            shipped.game().DestroyAllEntities();
            tray = shipped.factory().CreatePieceTray();
            made = 0;
            state.ResumeTiming();
        }
    }
    // The loop may leave up to 63 pieces and a tray behind; they go, so that the samples start
    // from an empty context.
    shipped.game().DestroyAllEntities();
    std::vector<double> samples;
    // SecondsPerBuild would not do here: it destroys the tray between rounds and has no place to
    // make a new one. Each round creates its tray before the clock starts, then times 20 pieces.
    for (int r = 0; r < 200; ++r) {
        tray = shipped.factory().CreatePieceTray();
        const auto start = Clock::now();
        for (int i = 0; i < 20; ++i) {
            make();
        }
        samples.push_back(std::chrono::duration<double>(Clock::now() - start).count() / 20);
        shipped.game().DestroyAllEntities();
    }
    const double us = Bench::MedianOf(std::move(samples)) * 1e6;
    state.counters["us"] = us;
    Bench::Report({"factory: CreatePiece of a 3x3 shape", us, "us", Bench::Target::AtMost(10), "",
                   std::nan(""), Bench::Target::Any()});
}
BENCHMARK(BM_Board_CreatePiece3x3)->Unit(benchmark::kMicrosecond);

}  // namespace
