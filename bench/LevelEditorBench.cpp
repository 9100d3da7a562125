// The level editor's level document of a full 64 x 64 grid: the grid's objects read back by x,
// then y, turned into the game's block and tile records, and rendered as the indented document.
#include <benchmark/benchmark.h>

#include <chrono>
#include <cmath>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "bench/BenchSummary.h"
#include "bench/BenchSupport.h"
#include "engine/Player.h"
#include "engine/Resources.h"
#include "engine/Scene.h"
#include "game/data/GameData.h"
#include "tools/editor/Grid/GridEditor.h"
#include "tools/editor/Grid/GridTemplates.h"
#include "tools/editor/LevelDocuments.h"
#include "tools/editor/LevelEditor.h"

namespace {

using Clock = std::chrono::steady_clock;
using namespace Corvane::Tessara::LevelEditor;

// Fills the grid once, then times only the making of the document, first in the benchmark's own
// loop and then in 30 rounds whose median goes to the summary.
void BM_LevelEditor_LevelDocumentOfAFull64x64Grid(benchmark::State& state) {
    Bench::QuietSingletons quiet;
    Engine::Resources::SetFolder(GameData::ResourceFolder());
    std::optional<Engine::Player> player;
    player.emplace();
    {
        Grid::GridTemplates::Register();
        // The second string of each element is the name by which add() below picks it.
        Grid::GridEditor grid({Grid::Element{"Blocks", "normal_block", "LevelEditor@Block"},
                               Grid::Element{"Tiles", "normal_tile", "LevelEditor@Tile"}});
        grid.Create(IntVector2(64, 64));
        for (int x = 0; x < 64; ++x) {
            for (int y = 0; y < 64; ++y) {
                // Each column gets 16 tiles and 48 blocks, 1024 and 3072 in all, and the last
                // argument runs from 0 to 4. At (3, 4), 7 % 4 is 3, so a block is added with 12 %
                // 5 = 2.
                grid.add(IntVector2(x, y), (x + y) % 4 == 0 ? "normal_tile" : "normal_block", (x * y) % 5);
            }
        }
        LevelEditor* shell = Engine::Scene::Create<LevelEditor>("LevelEditor");
        // Nothing is kept between calls: each one reads the pieces and the tiles from the grid
        // again before rendering.
        auto document = [&] {
            return LevelDocuments::RenderLevel("level_64", shell->GetPieceData(grid),
                                               shell->GetTileData(grid), nullptr);
        };
        // Checked before any timing, since with fewer than 4096 objects the figure would describe
        // a smaller level.
        if (grid.GetGridObjects().size() != 64u * 64u) {
            state.SkipWithError("the grid is not full");
            return;
        }
        for (auto _ : state) {
            benchmark::DoNotOptimize(document());
        }
        std::vector<double> samples;
        for (int round = 0; round < 30; ++round) {
            const auto start = Clock::now();
            // The returned document is a temporary that dies at the end of this statement, so
            // freeing it is part of the measured time.
            benchmark::DoNotOptimize(document());
            samples.push_back(std::chrono::duration<double>(Clock::now() - start).count());
        }
        // Seconds to milliseconds: a median of 0.004 is reported as 4, within the target of 5
        // below.
        const double ms = Bench::MedianOf(std::move(samples)) * 1e3;
        state.counters["ms"] = ms;
        Bench::Report({"level editor: level document of a full 64 x 64 grid", ms, "ms",
                       Bench::Target::AtMost(5), "", std::nan(""), Bench::Target::Any()});
    }
    // The grid went with the scope above, so it is destroyed before the player.
    player.reset();
}
BENCHMARK(BM_LevelEditor_LevelDocumentOfAFull64x64Grid)->Unit(benchmark::kMillisecond);

}  // namespace
