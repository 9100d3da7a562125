#include <benchmark/benchmark.h>

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "game/model/Contexts.h"
#include "game/model/Player/PlayerContext.h"
#include "game/model/Serialization/EntityExtensions.h"

// The saved game's two entity kinds: writing (ToDict and the JSON text) and reading (straight from
// the text, and by parsing it first and reading the parsed value) of the player's profile and of a
// saved level with a full 10 x 10 board and a full tray of three pieces.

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
void BM_ModelJson_ProfileReadText(benchmark::State& state) {
    ReadText(state, MakeProfile, ProfileClasses());
}
void BM_ModelJson_ProfileReadParsed(benchmark::State& state) {
    ReadParsed(state, MakeProfile, ProfileClasses());
}
void BM_ModelJson_SavedLevelWrite(benchmark::State& state) {
    Write(state, MakeSavedLevel, SavedLevelClasses());
}
void BM_ModelJson_SavedLevelReadText(benchmark::State& state) {
    ReadText(state, MakeSavedLevel, SavedLevelClasses());
}
void BM_ModelJson_SavedLevelReadParsed(benchmark::State& state) {
    ReadParsed(state, MakeSavedLevel, SavedLevelClasses());
}

}  // namespace

BENCHMARK(BM_ModelJson_ProfileWrite)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_ModelJson_ProfileReadText)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_ModelJson_ProfileReadParsed)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_ModelJson_SavedLevelWrite)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_ModelJson_SavedLevelReadText)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_ModelJson_SavedLevelReadParsed)->Unit(benchmark::kMicrosecond);
