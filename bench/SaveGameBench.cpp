// The saved game: the blob of a full 10 x 10 board with a full tray, its flushed write, the
// rebuild of the player's entities from it at the next start, and the whole resume (the rebuild,
// the level's load and its board and tray built from the save).
#include <benchmark/benchmark.h>

#include <chrono>
#include <cmath>
#include <limits>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "bench/BenchSummary.h"
#include "bench/BenchSupport.h"
#include "bench/GameBench.h"
#include "ecs/IComponent.h"
#include "engine/Application.h"
#include "game/model/Contexts.h"
#include "game/model/Game/GameContext.h"
#include "game/model/Player/PlayerContext.h"
#include "game/model/Serialization/EntityExtensions.h"
#include "game/rules/Services/DataProvider.h"
#include "game/rules/Services/GameServices.h"
#include "game/rules/Services/SaveData.h"
#include "game/rules/Systems/LoadLevelSystem.h"
#include "game/rules/Systems/Player/InitializePlayerSystem.h"
#include "game/rules/Systems/Player/SaveLevelSystem.h"

namespace {

using Clock = std::chrono::steady_clock;

// The game's level that the saved game resumes.
constexpr const char* kLevel = "default";

double Micros(Clock::time_point from) {
    return std::chrono::duration<double, std::micro>(Clock::now() - from).count();
}

// The started game (real services) with a running level built by hand: a session, a 10 x 10 board
// whose every cell holds a block, and three tray pieces of four blocks; its level save done.
class SavedLevelGame {
public:
    SavedLevelGame() {
        started_ = game_.BuildAndStart() >= 0;
        game_.Step();
        if (started_) {
            BuildLevel(Contexts::sharedInstance());
        }
    }
    bool started() const { return started_; }
    Main& main() { return *game_.main(); }
    void Step(int frames) { game_.Step(frames); }

private:
    static void BuildLevel(Contexts& contexts) {
        GameContext& game = contexts.game();
        auto record = std::make_shared<GameSessionData>();
        record->levelId = kLevel;
        GameEntity* session = game.SetGameSession(record);
        session->AddScore(123456);
        GameEntity* board = game.CreateEntity();
        board->isBoard(true);
        board->AddGridSize(IntVector2(10, 10));
        board->AddGrid(Array2D<GameEntityRef>(10, 10));
        for (int x = 0; x < 10; ++x) {
            for (int y = 0; y < 10; ++y) {
                GameEntity* block = game.CreateEntity();
                block->isBlock(true);
                block->AddId("normal_block");
                block->AddGridPosition(IntVector2(x, y));
                block->AddBlockColor((x + y) % 5);
                block->AddParentGrid(GameEntityRef(board));
            }
        }
        GameEntity* tray = game.CreateEntity();
        tray->isPieceTray(true);
        tray->AddGrid(Array2D<GameEntityRef>(3, 1));
        for (int i = 0; i < 3; ++i) {
            GameEntity* piece = game.CreateEntity();
            piece->AddPiece("piece_square_4");
            piece->AddPieceRotation(i);
            Array2D<GameEntityRef> cells(2, 2);
            for (int c = 0; c < 4; ++c) {
                GameEntity* block = game.CreateEntity();
                block->isBlock(true);
                block->AddBlockColor(c);
                cells(c / 2, c % 2) = GameEntityRef(block);
            }
            piece->AddGrid(std::move(cells));
            tray->grid().array(i, 0) = GameEntityRef(piece);
        }
        SaveLevelSystem::SaveCurrentLevel(contexts);
    }

    Bench::HeadlessGame game_{"tessara-bench-savegame"};
    bool started_ = false;
};

// The text DataProvider::SaveGame writes, made the way it makes it.
std::string SaveText(PlayerContext& player) {
    static const EntityExtensions::ComponentTypes profile{
        &Ecs::ComponentType::Of<LevelScoresComponent>(), &Ecs::ComponentType::Of<TimerComponent>(),
        &Ecs::ComponentType::Of<PlayedLevelsComponent>(), &Ecs::ComponentType::Of<ThemeComponent>(),
        &Ecs::ComponentType::Of<PlayerDataComponent>()};
    static const EntityExtensions::ComponentTypes level{
        &Ecs::ComponentType::Of<SavedLevelComponent>(), &Ecs::ComponentType::Of<PieceConfigComponent>(),
        &Ecs::ComponentType::Of<PredefinedTrayComponent>(), &Ecs::ComponentType::Of<ScoreComponent>()};
    const std::string now = DataProvider::Now();
    SaveData record(Engine::Application::version(), now, now);
    record.AddData("player", EntityExtensions::ToDictText(*player.playerDataEntity(), profile));
    record.AddData("savedLevels",
                   EntityExtensions::ToListText(player.GetGroup(PlayerMatcher::SavedLevel()), level));
    return record.ToJson();
}

void BM_SaveGame_FullBoard(benchmark::State& state) {
    SavedLevelGame game;
    if (!game.started()) {
        state.SkipWithError("the game did not start");
        return;
    }
    PlayerContext& player = Contexts::sharedInstance().player();
    std::shared_ptr<DataProvider> provider = GameServices::DataProvider();
    for (auto _ : state) {
        benchmark::DoNotOptimize(SaveText(player));
    }
    std::vector<double> json;
    std::vector<double> saves;
    for (int round = 0; round < 300; ++round) {
        const auto a = Clock::now();
        benchmark::DoNotOptimize(SaveText(player));
        json.push_back(Micros(a));
        const auto b = Clock::now();
        provider->SaveGame();
        saves.push_back(Micros(b));
    }
    const double jsonUs = Bench::MedianOf(json);
    const double saveMs = Bench::MedianOf(saves) / 1e3;
    const double saveP99Ms = Bench::Percentile(saves, 0.99) / 1e3;
    state.counters["json_us"] = jsonUs;
    state.counters["save_ms"] = saveMs;
    state.counters["save_ms_p99"] = saveP99Ms;
    state.counters["bytes"] = static_cast<double>(SaveText(player).size());
    Bench::Report({"savegame: JSON of a full 10x10 board and a full tray", jsonUs, "us",
                   Bench::Target::AtMost(150), "", std::nan(""), Bench::Target::Any()});
    Bench::Report({"savegame: SaveGame with its flushed write, median", saveMs, "ms",
                   Bench::Target::AtMost(2), "", std::nan(""), Bench::Target::Any()});
    Bench::Report({"savegame: SaveGame with its flushed write, p99", saveP99Ms, "ms", Bench::Target::Any(),
                   "", std::nan(""), Bench::Target::Any()});
}
BENCHMARK(BM_SaveGame_FullBoard)->Unit(benchmark::kMicrosecond);

// The player's entities rebuilt from the stored blob into fresh contexts: LoadGame and the text
// reader, beside an nlohmann parse of the blob and the conversion of the parsed parts. (The board
// and tray of the resumed level are built by level loading, which is not part of this figure.)
void BM_SaveGame_Resume(benchmark::State& state) {
    SavedLevelGame game;
    if (!game.started()) {
        state.SkipWithError("the game did not start");
        return;
    }
    std::shared_ptr<DataProvider> provider = GameServices::DataProvider();
    provider->SaveGame();
    const auto ours = [&provider](Contexts& contexts) {
        std::shared_ptr<SaveData> data = provider->LoadGame();
        InitializePlayerSystem system(contexts);
        if (!data || !system.LoadGame(*data)) {
            std::abort();
        }
    };
    const auto peer = [](Contexts& contexts) {
        const std::string text = GameServices::DB()->GetString("savegame", "");
        const nlohmann::ordered_json root = nlohmann::ordered_json::parse(text);
        const nlohmann::ordered_json& data = root.at("data");
        benchmark::DoNotOptimize(EntityExtensions::DeserializeEntity(contexts.player(), data.at("player")));
        benchmark::DoNotOptimize(
            EntityExtensions::DeserializeGroup(contexts.player(), data.at("savedLevels")));
    };
    for (auto _ : state) {
        state.PauseTiming();
        auto contexts = std::make_unique<Contexts>();
        state.ResumeTiming();
        ours(*contexts);
        state.PauseTiming();
        contexts.reset();
        state.ResumeTiming();
    }
    std::vector<double> a;
    std::vector<double> b;
    for (int round = 0; round < 300; ++round) {
        auto first = std::make_unique<Contexts>();
        auto second = std::make_unique<Contexts>();
        const auto t0 = Clock::now();
        ours(*first);
        a.push_back(Micros(t0));
        const auto t1 = Clock::now();
        peer(*second);
        b.push_back(Micros(t1));
    }
    const double oursMs = Bench::MedianOf(a) / 1e3;
    const double peerMs = Bench::MedianOf(b) / 1e3;
    state.counters["resume_ms"] = oursMs;
    state.counters["parse_ms"] = peerMs;
    Bench::Report({"savegame: resume of the player's entities (full board save)", oursMs, "ms",
                   Bench::Target::AtMost(2), "nlohmann parse, then conversion", peerMs / oursMs,
                   Bench::Target::AtLeast(4)});
}
BENCHMARK(BM_SaveGame_Resume)->Unit(benchmark::kMicrosecond);

// The whole resume at a start: "savegame" read, the player's entities rebuilt, then the saved
// level loaded with its board of 100 blocks and its tray built from the save. Between rounds the
// running game and the player's entities are taken down (not timed); the views follow on the next
// frame and are not part of the figure.
void BM_SaveGame_WholeResume(benchmark::State& state) {
    SavedLevelGame game;
    if (!game.started()) {
        state.SkipWithError("the game did not start");
        return;
    }
    Contexts& contexts = Contexts::sharedInstance();
    std::shared_ptr<DataProvider> provider = GameServices::DataProvider();
    provider->SaveGame();
    const auto takeDown = [&] {
        game.main().DestroyGame();
        game.Step(2);
        contexts.player().DestroyAllEntities();
        game.Step(1);
    };
    const auto resume = [&] {
        std::shared_ptr<SaveData> data = provider->LoadGame();
        InitializePlayerSystem players(contexts);
        if (!data || !players.LoadGame(*data)) {
            std::abort();
        }
        contexts.game().CreateEntity()->AddLoadLevelCommand(kLevel);
        LoadLevelSystem load(contexts);
        load.Initialize();
        load.Execute();
    };
    std::vector<double> samples;
    bool built = true;
    for (auto _ : state) {
        state.PauseTiming();
        takeDown();
        state.ResumeTiming();
        const auto t0 = Clock::now();
        resume();
        samples.push_back(Micros(t0));
        state.PauseTiming();
        GameContext& board = contexts.game();
        built = built && board.isBoard() && board.isPieceTray() &&
                contexts.game().GetEntities(GameMatcher::Block()).size() >= 100;
        state.ResumeTiming();
    }
    if (!built) {
        state.SkipWithError("the resumed level has no full board and tray");
        return;
    }
    const double ms = Bench::MedianOf(samples) / 1e3;
    state.counters["resume_ms"] = ms;
    Bench::Report({"savegame: whole resume (read, rebuild, level load, board and tray)", ms, "ms",
                   Bench::Target::AtMost(2), "", std::numeric_limits<double>::quiet_NaN(),
                   Bench::Target::Any()});
}
BENCHMARK(BM_SaveGame_WholeResume)->Iterations(100)->Unit(benchmark::kMicrosecond);

}  // namespace
