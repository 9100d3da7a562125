// The child process of the saved-game kill test. Started with a data folder and a seed, it starts
// the game headless over that folder and reports on its standard output what it resumed:
// "R new" (no saved level), "R <n>" (the saved level of step n, whole and as step n made it) or
// "R bad <reason>". Then it plays steps n + 1, n + 2, ... until it is killed: each step lays a
// board and a tray that follow from the seed and the step, saves the level and writes the saved
// game, then reports "S <step>".
#include <unistd.h>

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "base/Reset.h"
#include "engine/Application.h"
#include "engine/Debug.h"
#include "engine/Player.h"
#include "engine/Resources.h"
#include "engine/Screen.h"
#include "game/app/GameScene.h"
#include "game/app/Main.h"
#include "game/app/Settings/ServiceSettings.h"
#include "game/data/GameData.h"
#include "game/model/Contexts.h"
#include "game/model/Game/GameContext.h"
#include "game/model/Player/PlayerContext.h"
#include "game/rules/Services/DataProvider.h"
#include "game/rules/Services/GameServices.h"
#include "game/rules/Systems/Player/SaveLevelSystem.h"

namespace {

// Writes straight to the descriptor, since text held in a stdio buffer would be lost when the
// process is killed. A write may take just part of the line, hence the loop. If it fails, the
// process ends at once with code 3, without running destructors or exit handlers.
void Say(const std::string& line) {
    const std::string text = line + "\n";
    std::size_t done = 0;
    while (done < text.size()) {
        const ssize_t n = ::write(STDOUT_FILENO, text.data() + done, text.size() - done);
        if (n <= 0) {
            std::_Exit(3);
        }
        done += static_cast<std::size_t>(n);
    }
}

// The board and tray of one step.
struct StepState {
    std::vector<PieceConfigBlock> blocks;
    std::vector<std::optional<PieceBlock>> tray;
};

// Depends on nothing but its arguments, so a later process given the same seed can rebuild what an
// earlier one laid and compare it with the save.
StepState StateOf(std::uint32_t seed, std::int64_t step) {
    StepState state;
    const auto s = static_cast<std::int64_t>(seed);
    // Between 1 and 60 blocks, filling rows of ten from the origin. Seed 5 at step 3 gives 26 % 60
    // + 1 = 27 blocks; the last has i = 26 and lies at (6, 2) with colour 29 % 5 = 4.
    const int count = static_cast<int>((s + step * 7) % 60) + 1;
    for (int i = 0; i < count; ++i) {
        state.blocks.push_back(
            PieceConfigBlock{"block", IntVector2(i % 10, i / 10), static_cast<int>((step + i) % 5)});
    }
    for (int i = 0; i < 3; ++i) {
        // Leaves at most one slot empty: step 3 empties slot 1, step 4 slot 0, and step 5 none.
        // This way saves with and without gaps in the tray are both covered.
        if ((step + i) % 4 == 0) {
            state.tray.emplace_back(std::nullopt);
            continue;
        }
        // At step 3, slot 0 holds p3 with colours 3 and 4 and rotation 3.
        state.tray.emplace_back(
            PieceBlock{"p" + std::to_string((step + i) % 9),
                       {static_cast<int>((step + i) % 5), static_cast<int>((step * 3 + i) % 5)},
                       static_cast<int>(step % 4)});
    }
    return state;
}

// Compares index by index, so the same blocks in another order count as a difference.
bool SameBlocks(const std::vector<PieceConfigBlock>& a, const std::vector<PieceConfigBlock>& b) {
    if (a.size() != b.size()) {
        return false;
    }
    for (std::size_t i = 0; i < a.size(); ++i) {
        if (a[i].type != b[i].type || !(a[i].position == b[i].position) || a[i].color != b[i].color) {
            return false;
        }
    }
    return true;
}

bool SameTray(const std::vector<std::optional<PieceBlock>>& a,
              const std::vector<std::optional<PieceBlock>>& b) {
    if (a.size() != b.size()) {
        return false;
    }
    for (std::size_t i = 0; i < a.size(); ++i) {
        // Checked before the contents: once both sides agree, a filled slot in a means that b can
        // be dereferenced too.
        if (a[i].has_value() != b[i].has_value()) {
            return false;
        }
        if (a[i] &&
            (a[i]->id != b[i]->id || a[i]->colors != b[i]->colors || a[i]->rotation != b[i]->rotation)) {
            return false;
        }
    }
    return true;
}

// What was resumed: "new", the step, or "bad ...".
std::string Resumed(Contexts& contexts, std::uint32_t seed, std::int64_t& step) {
    PlayerContext& player = contexts.player();
    if (player.GetGroup(PlayerMatcher::PlayerData()).count() != 1) {
        return "bad profiles";
    }
    const auto saved = player.GetEntities(PlayerMatcher::SavedLevel());
    if (saved.size() == 0) {
        step = 0;
        return "new";
    }
    if (saved.size() != 1) {
        return "bad saved levels";
    }
    PlayerEntity* level = *saved.begin();
    // The score names the step, and the rest is measured against it. Lay writes the step into both
    // the score and the move count, so a save mixed from two steps shows up as a mismatch. On a
    // mismatch the step stays set, and the caller plays on from there.
    step = level->score().value;
    const StepState expected = StateOf(seed, step);
    if (!level->savedLevel().sessionData || level->savedLevel().sessionData->movesCount != step) {
        return "bad session of step " + std::to_string(step);
    }
    if (!SameBlocks(level->pieceConfig().blocks, expected.blocks)) {
        return "bad board of step " + std::to_string(step);
    }
    if (!SameTray(level->predefinedTray().pieces, expected.tray)) {
        return "bad tray of step " + std::to_string(step);
    }
    return std::to_string(step);
}

// Lays the board and tray of the step (the previous step's blocks and pieces go).
void Lay(GameContext& game, GameEntity* session, GameEntity* board, GameEntity* tray, std::uint32_t seed,
         std::int64_t step, std::vector<GameEntity*>& made) {
    // The list holds the pieces as well as their blocks, so nothing of the previous step is left
    // to be saved with the new one. It is empty on the first call.
    for (GameEntity* e : made) {
        e->Destroy();
    }
    made.clear();
    const StepState state = StateOf(seed, step);
    session->ReplaceScore(step);
    session->gameSession().data->movesCount = static_cast<int>(step);
    for (const PieceConfigBlock& b : state.blocks) {
        GameEntity* block = game.CreateEntity();
        block->isBlock(true);
        block->AddId(b.type);
        block->AddGridPosition(b.position);
        block->AddBlockColor(b.color);
        // Position and parent tie the block to the board; the board's own grid array is not filled
        // here. Blocks in a piece get the piece as parent instead, which tells the two kinds
        // apart.
        block->AddParentGrid(GameEntityRef(board));
        made.push_back(block);
    }
    // A slot skipped below keeps its empty reference, and Resumed expects it back as a slot
    // without a piece.
    Array2D<GameEntityRef> slots(3, 1);
    for (int i = 0; i < 3; ++i) {
        const std::optional<PieceBlock>& p = state.tray[static_cast<std::size_t>(i)];
        if (!p) {
            continue;
        }
        GameEntity* piece = game.CreateEntity();
        piece->AddPiece(p->id);
        piece->AddPieceRotation(p->rotation);
        // One row with a cell per colour; the cell index keeps the colour order, which SameTray
        // compares.
        Array2D<GameEntityRef> cells(static_cast<int>(p->colors.size()), 1);
        for (std::size_t c = 0; c < p->colors.size(); ++c) {
            GameEntity* block = game.CreateEntity();
            block->isBlock(true);
            block->AddBlockColor(p->colors[c]);
            block->AddParentGrid(GameEntityRef(piece));
            cells(static_cast<int>(c), 0) = GameEntityRef(block);
            made.push_back(block);
        }
        piece->AddGrid(std::move(cells));
        slots(i, 0) = GameEntityRef(piece);
        made.push_back(piece);
    }
    tray->ReplaceGrid(std::move(slots));
}

}  // namespace

// Returns 2 when an argument is missing and 1 when the game does not start. After that the loop at
// the end never returns, so the process has to be ended from outside.
int main(int argc, char** argv) {
    if (argc < 3) {
        return 2;
    }
    const std::uint32_t seed = static_cast<std::uint32_t>(std::strtoul(argv[2], nullptr, 10));
    ::Base::ResetAllSingletons();
    Engine::Debug::SetConsoleEnabled(false);
    // The data folder, resources and screen size are set before the player and the scene exist, so
    // that start-up already works with them.
    Engine::Application::SetDataPath(argv[1]);
    Engine::Resources::SetFolder(GameData::ResourceFolder());
    Engine::Screen::SetSize(1080, 1920);
    Engine::Player player;
    ServiceSettings::UseDeployment(ServiceSettings::Deployment{std::filesystem::path(), false});
    Main* main = GameScene::Build().main;
    // Start-up may take several frames; the limit of 100 turns a start that hangs into a report
    // instead of an endless wait.
    for (int frames = 0; frames < 100 && !main->gameController(); ++frames) {
        player.Step(1.0f / 60.0f);
    }
    if (!main->gameController()) {
        Say("R bad start");
        return 1;
    }
    player.Step(1.0f / 60.0f);

    Contexts& contexts = Contexts::sharedInstance();
    // Resumed overwrites this with the saved step. It stays 0 if there is no saved level, and the
    // first step laid is then 1.
    std::int64_t step = 0;
    Say("R " + Resumed(contexts, seed, step));

    GameContext& game = contexts.game();
    if (game.hasLoadLevelCommand()) {
        game.loadLevelCommandEntity()->Destroy();  // level loading is not what this child plays
    }
    // A resumed level has been loaded by the level system already: this child lays its own.
    std::vector<GameEntity*> loaded;
    // The entities are copied to a list first, because destroying them while walking the context's
    // own collection would change it underfoot.
    for (GameEntity* entity : game.GetEntities()) {
        loaded.push_back(entity);
    }
    for (GameEntity* entity : loaded) {
        // An entity may have gone along with one destroyed earlier in the list, so isEnabled is
        // asked before its components. Entities of other kinds stay.
        if (entity->isEnabled() &&
            (entity->hasGameSession() || entity->isBoard() || entity->isPieceTray() || entity->isBlock() ||
             entity->isTile() || entity->hasPiece() || entity->isCreateNewPiecesCommand())) {
            entity->Destroy();
        }
    }
    PlayerContext& profile = contexts.player();
    std::shared_ptr<GameSessionData> record;
    for (PlayerEntity* saved : profile.GetEntities(PlayerMatcher::SavedLevel())) {
        record = saved->savedLevel().sessionData;
    }
    // Goes on with the resumed session's record if there is one, and otherwise starts with a fresh
    // one; Lay writes the move count through this pointer, so it must not be null.
    GameEntity* session = game.SetGameSession(record ? record : std::make_shared<GameSessionData>());
    session->AddScore(step);
    GameEntity* board = game.CreateEntity();
    board->isBoard(true);
    // Ten by ten matches the rows of ten that StateOf lays out; its 60 blocks at most fill six of
    // them.
    board->AddGridSize(IntVector2(10, 10));
    board->AddGrid(Array2D<GameEntityRef>(10, 10));
    GameEntity* tray = game.CreateEntity();
    tray->isPieceTray(true);
    tray->AddGrid(Array2D<GameEntityRef>(3, 1));
    std::vector<GameEntity*> made;
    std::shared_ptr<DataProvider> provider = GameServices::DataProvider();
    for (;;) {
        ++step;
        Lay(game, session, board, tray, seed, step, made);
        // The command is only a request: the frame stepped next lets the systems act on it, and
        // SaveGame comes after that frame so that it writes the new level and not the previous
        // one.
        profile.CreateEntity()->isSaveLevelCommand(true);
        player.Step(1.0f / 60.0f);
        provider->SaveGame();
        // Reported once SaveGame has returned. A kill between the two leaves a step that may be
        // saved but was not reported, so the next start can resume one step beyond the last one
        // reported.
        Say("S " + std::to_string(step));
    }
}
