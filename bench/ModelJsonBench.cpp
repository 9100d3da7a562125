#include <benchmark/benchmark.h>

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "bench/BenchSummary.h"
#include "game/model/Contexts.h"
#include "game/model/Player/PlayerContext.h"
#include "game/model/Serialization/EntityExtensions.h"

// The saved game's two entity kinds: writing (ToDict and the JSON text, and the text written
// straight) and reading (straight from the text, and by parsing it first and reading the parsed
// value) of the player's profile and of a saved level with a full 10 x 10 board and a full tray of
// three pieces. For the saved level, the straight writer and reader are also measured against the
// JSON library's own dump of the same value and parse of the same text, both sides in one loop.

namespace {

using Json = nlohmann::ordered_json;

template <class T>
const Ecs::ComponentType* TypeOf() {
    return &Ecs::ComponentType::Of<T>();
}

const EntityExtensions::ComponentTypes& ProfileClasses() {
    static const EntityExtensions::ComponentTypes classes{
        TypeOf<LevelScoresComponent>(), TypeOf<TimerComponent>(), TypeOf<PlayedLevelsComponent>(),
        TypeOf<ThemeComponent>(), TypeOf<PlayerDataComponent>()};
    return classes;
}

const EntityExtensions::ComponentTypes& SavedLevelClasses() {
    static const EntityExtensions::ComponentTypes classes{
        TypeOf<SavedLevelComponent>(), TypeOf<PieceConfigComponent>(), TypeOf<PredefinedTrayComponent>(),
        TypeOf<ScoreComponent>()};
    return classes;
}

PlayerEntity* MakeProfile(PlayerContext& player) {
    PlayerEntity* e = player.CreateEntity();
    e->isPlayerData(true);
    e->AddLevelScores(LevelScoreMap{{"default", 48210}});
    e->AddPlayedLevels(PlayedLevelMap{{"default", 37}});
    e->AddTheme("DarkTheme", {"LightTheme", "DarkTheme"});
    e->AddTimer(1834.25);
    return e;
}

PlayerEntity* MakeSavedLevel(PlayerContext& player) {
    auto session = std::make_shared<GameSessionData>();
    session->gameIndex = 41;
    session->startType = "resumegame";
    session->levelId = "default";
    session->duration = 312.75f;
    session->movesCount = 58;
    session->blocksPlaced = 212;
    session->blocksDestroyed = 143;
    session->score = 48210;
    session->groupsDestroyed = 31;
    std::vector<PieceConfigBlock> board;
    for (int x = 0; x < 10; ++x) {
        for (int y = 0; y < 10; ++y) {
            board.push_back(PieceConfigBlock{"normal_block", IntVector2(x, y), (x * 7 + y * 3) % 5});
        }
    }
    PlayerEntity* e = player.CreateEntity();
    e->AddPieceConfig(std::move(board), IntVector2(10, 10));
    e->AddPredefinedTray({PieceBlock{"corner_3", {0, 2, 4}, 1}, PieceBlock{"line_4", {1, 1, 3, 0}, 0},
                          PieceBlock{"square_2", {4, 4, 2, 2}, 3}});
    e->AddSavedLevel(session);
    e->AddScore(session->score);
    return e;
}

void Write(benchmark::State& state, PlayerEntity* (*make)(PlayerContext&),
           const EntityExtensions::ComponentTypes& classes) {
    Contexts contexts;
    PlayerEntity* e = make(contexts.player());
    std::size_t bytes = 0;
    for (auto _ : state) {
        std::string text = EntityExtensions::ToDict(*e, classes).dump();
        bytes = text.size();
        benchmark::DoNotOptimize(text);
    }
    state.counters["json_bytes"] = static_cast<double>(bytes);
}

// Writes the text straight from the entity.
void WriteText(benchmark::State& state, PlayerEntity* (*make)(PlayerContext&),
               const EntityExtensions::ComponentTypes& classes) {
    Contexts contexts;
    PlayerEntity* e = make(contexts.player());
    std::size_t bytes = 0;
    for (auto _ : state) {
        std::string text = EntityExtensions::ToDictText(*e, classes);
        bytes = text.size();
        benchmark::DoNotOptimize(text);
    }
    state.counters["json_bytes"] = static_cast<double>(bytes);
}

// Parses the text with the JSON library, then reads the parsed value.
void ReadParsed(benchmark::State& state, PlayerEntity* (*make)(PlayerContext&),
                const EntityExtensions::ComponentTypes& classes) {
    Contexts contexts;
    const std::string text = EntityExtensions::ToDict(*make(contexts.player()), classes).dump();
    PlayerContext& player = contexts.player();
    for (auto _ : state) {
        PlayerEntity* e = EntityExtensions::DeserializeEntity(player, Json::parse(text));
        benchmark::DoNotOptimize(e);
        // Destroying keeps the context at one extra entity; it is part of the measured time.
        e->Destroy();
    }
    state.counters["json_bytes"] = static_cast<double>(text.size());
}

// Reads the entity straight from the text.
void ReadText(benchmark::State& state, PlayerEntity* (*make)(PlayerContext&),
              const EntityExtensions::ComponentTypes& classes) {
    Contexts contexts;
    const std::string text = EntityExtensions::ToDict(*make(contexts.player()), classes).dump();
    PlayerContext& player = contexts.player();
    for (auto _ : state) {
        PlayerEntity* e = EntityExtensions::DeserializeEntityFromText(player, text);
        benchmark::DoNotOptimize(e);
        e->Destroy();
    }
    state.counters["json_bytes"] = static_cast<double>(text.size());
}

void BM_ModelJson_ProfileWrite(benchmark::State& state) {
    Write(state, MakeProfile, ProfileClasses());
}
void BM_ModelJson_ProfileWriteText(benchmark::State& state) {
    WriteText(state, MakeProfile, ProfileClasses());
}
void BM_ModelJson_ProfileReadText(benchmark::State& state) {
    ReadText(state, MakeProfile, ProfileClasses());
}
void BM_ModelJson_ProfileReadParsed(benchmark::State& state) {
    ReadParsed(state, MakeProfile, ProfileClasses());
}
void BM_ModelJson_SavedLevelWrite(benchmark::State& state) {
    Write(state, MakeSavedLevel, SavedLevelClasses());
}
void BM_ModelJson_SavedLevelWriteText(benchmark::State& state) {
    WriteText(state, MakeSavedLevel, SavedLevelClasses());
}
void BM_ModelJson_SavedLevelReadText(benchmark::State& state) {
    ReadText(state, MakeSavedLevel, SavedLevelClasses());
}
void BM_ModelJson_SavedLevelReadParsed(benchmark::State& state) {
    ReadParsed(state, MakeSavedLevel, SavedLevelClasses());
}

constexpr int kCallsPerBlock = 20;
constexpr int kRounds = 300;

// Writing the saved level: the text straight from the entity, and the old way (ToDict, then its
// text), each against the JSON library's dump of the value ToDict gives.
void BM_ModelJson_SavedLevelWriteVsDump(benchmark::State& state) {
    Contexts contexts;
    PlayerEntity* e = MakeSavedLevel(contexts.player());
    const Json value = EntityExtensions::ToDict(*e, SavedLevelClasses());
    std::size_t bytes = 0;
    Bench::PairTiming text;
    Bench::PairTiming viaValue;
    for (auto _ : state) {
        text = Bench::Interleave(
            [&] {
                std::string t = EntityExtensions::ToDictText(*e, SavedLevelClasses());
                bytes = t.size();
                benchmark::DoNotOptimize(t);
            },
            [&] {
                std::string t = value.dump();
                benchmark::DoNotOptimize(t);
            },
            kCallsPerBlock, kRounds);
        viaValue = Bench::Interleave(
            [&] {
                std::string t = EntityExtensions::ToDict(*e, SavedLevelClasses()).dump();
                benchmark::DoNotOptimize(t);
            },
            [&] {
                std::string t = value.dump();
                benchmark::DoNotOptimize(t);
            },
            kCallsPerBlock, kRounds);
    }
    state.counters["json_bytes"] = static_cast<double>(bytes);
    state.counters["text_us"] = text.ours * 1e6;
    state.counters["dump_us"] = text.peer * 1e6;
    state.counters["text_to_dump"] = text.ours / text.peer;
    state.counters["todict_dump_to_dump"] = viaValue.ours / viaValue.peer;
    Bench::Report({"model JSON: write saved level (text)", text.ours * 1e6, "us", Bench::Target::Any(),
                   "nlohmann dump", text.ours / text.peer, Bench::Target::AtMost(1.0)});
    Bench::Report({"model JSON: write saved level (ToDict + dump)", viaValue.ours * 1e6, "us",
                   Bench::Target::Any(), "nlohmann dump", viaValue.ours / viaValue.peer,
                   Bench::Target::Any()});
}

// Reading the saved level straight from its text (the entity made and destroyed again), against
// the JSON library's parse of the same text alone.
void BM_ModelJson_SavedLevelReadVsParse(benchmark::State& state) {
    Contexts contexts;
    const std::string text =
        EntityExtensions::ToDictText(*MakeSavedLevel(contexts.player()), SavedLevelClasses());
    PlayerContext& player = contexts.player();
    Bench::PairTiming read;
    for (auto _ : state) {
        read = Bench::Interleave(
            [&] {
                PlayerEntity* e = EntityExtensions::DeserializeEntityFromText(player, text);
                benchmark::DoNotOptimize(e);
                e->Destroy();
            },
            [&] {
                Json parsed = Json::parse(text);
                benchmark::DoNotOptimize(parsed);
            },
            kCallsPerBlock, kRounds);
    }
    state.counters["json_bytes"] = static_cast<double>(text.size());
    state.counters["read_us"] = read.ours * 1e6;
    state.counters["parse_us"] = read.peer * 1e6;
    state.counters["read_to_parse"] = read.ours / read.peer;
    Bench::Report({"model JSON: read saved level (text)", read.ours * 1e6, "us", Bench::Target::Any(),
                   "nlohmann parse", read.ours / read.peer, Bench::Target::AtMost(1.0)});
}

}  // namespace

BENCHMARK(BM_ModelJson_ProfileWrite)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_ModelJson_ProfileWriteText)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_ModelJson_ProfileReadText)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_ModelJson_ProfileReadParsed)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_ModelJson_SavedLevelWrite)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_ModelJson_SavedLevelWriteText)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_ModelJson_SavedLevelReadText)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_ModelJson_SavedLevelReadParsed)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_ModelJson_SavedLevelWriteVsDump)->Iterations(1)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ModelJson_SavedLevelReadVsParse)->Iterations(1)->Unit(benchmark::kMillisecond);
