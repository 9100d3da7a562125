// The game's shipped data: it loads cleanly and holds everything the code asks for.

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "engine/AudioClip.h"
#include "engine/DataAsset.h"
#include "engine/Debug.h"
#include "engine/Resources.h"
#include "engine/TextAsset.h"
#include "game/data/GameData.h"
#include "game/model/Config/ConfigContext.h"
#include "game/model/Contexts.h"
#include "game/rules/Config/ConfigManager.h"
#include "game/rules/Constants.h"
#include "game/rules/Services/DataProvider.h"
#include "game/rules/Util.h"
#include "tests/support/TestSupport.h"

namespace {

using ::testing::HasSubstr;
using Cell = std::pair<int, int>;

// Fixture for tests that read the shipped resources. The log capture spans setup and test body, so
// a test can also judge what was logged while the data loaded.
class GameDataTest : public TestSupport::SingletonTest {
protected:
    // The order matters: the capture opens first so that it records messages from loading, and the
    // resource folder is set before the default level is loaded by its resource key. A capture
    // opened after the load would leave the no-log test with nothing to see.
    void SetUp() override {
        SingletonTest::SetUp();
        capture.emplace();
        Engine::Resources::SetFolder(GameData::ResourceFolder());
        DataProvider().Start();
        ConfigManager::LoadFile(std::string(Constants::ResourceKeys::LEVEL_FOLDER) +
                                Constants::Game::DEFAULT_LEVEL);
    }
    void TearDown() override {
        // The capture ends before the base class tears down, the reverse of the order in SetUp.
        capture.reset();
        SingletonTest::TearDown();
    }
    // Turns a missing id into an exception that names it, so a test fails with a readable message
    // instead of dereferencing null. The reference belongs to the configuration and must not be
    // kept past the test.
    ConfigEntity& Config(const std::string& id) {
        ConfigEntity* entity = ConfigManager::GetConfigEntity(id);
        if (!entity) {
            throw std::runtime_error("no config " + id);
        }
        return *entity;
    }

    // Optional so that capturing begins inside SetUp, after the base setup has run, and not when
    // the fixture is constructed.
    std::optional<Engine::ScopedLogCapture> capture;
};

TEST_F(GameDataTest, TheConfigurationLoadsWithoutAWordAndHoldsEveryIdTheCodeReads) {
    // The streamed message is evaluated only when the comparison fails, so front() is never called
    // on an empty list.
    EXPECT_EQ(capture->Sink().Entries().size(), 0u) << capture->Sink().Entries().front().text;
    struct Case {
        const char* id;
        std::vector<int> components;
    };
    using L = ConfigComponentsLookup;
    // Each row pairs a config id with the components it must carry. Extra components on an entity
    // do not fail the test.
    const Case cases[] = {
        {"board", {L::GridConfig}},
        {"pieceTray", {L::GridConfig}},
        {"piece", {L::GridConfig, L::ColliderConfig}},
        {"tile", {L::ColliderConfig}},
        {"normal_tile", {L::Prefab}},
        {"normal_block", {L::Breakable, L::Health, L::Prefab}},
        {"ads_cfg", {L::AdsConfig}},
        {"tutorial", {L::TutorialConfig, L::PredefinedTray}},
        {"default", {L::PieceConfig, L::TileConfig, L::PieceWeights}},
    };
    for (const Case& c : cases) {
        for (int component : c.components) {
            EXPECT_TRUE(Config(c.id).HasComponent(component))
                << c.id << " lacks " << ConfigComponentsLookup::componentNames()[component];
        }
    }
    EXPECT_TRUE(Contexts::sharedInstance().config().hasScoreConfig());
    EXPECT_GT(Contexts::sharedInstance().config().scoreConfig().blockScoreValue, 0);
    // The board fits the camera's base size: a 10 x 10 grid.
    const TileConfigComponent& tiles = Config("default").tileConfig();
    EXPECT_EQ(tiles.size, IntVector2(10, 10));
}

TEST_F(GameDataTest, EveryPieceOfTheLevelIsDefinedAndHasColoursEnough) {
    const PieceWeightsComponent& weights = Config("default").pieceWeights();
    // Without this check an empty piece list would let the loop below pass having tested nothing.
    ASSERT_FALSE(weights.pieces.empty());
    // The three lists are parallel and share the index i, so their lengths must agree before the
    // loop indexes weights and colors by a position in pieces.
    ASSERT_EQ(weights.weights.size(), weights.pieces.size());
    ASSERT_EQ(weights.colors.size(), weights.pieces.size());
    for (std::size_t i = 0; i < weights.pieces.size(); ++i) {
        const std::string& id = weights.pieces[i];
        SCOPED_TRACE(id);
        const PieceConfigComponent& piece = Config(id).pieceConfig();
        // Sums the counts of all colours for this piece, which must cover its blocks. For a piece
        // of four blocks, counts of 2 and 2 give 4 and pass, while 2 and 1 give 3 and fail.
        int pool = 0;
        for (const auto& [colour, count] : weights.colors[i]) {
            EXPECT_GE(colour, 0);
            EXPECT_LT(colour, 5) << "every colour index has a theme colour";
            pool += count;
        }
        EXPECT_GE(pool, static_cast<int>(piece.blocks.size()));
        EXPECT_FALSE(weights.weights[i].empty());
        std::set<Cell> cells;
        for (const PieceConfigBlock& block : piece.blocks) {
            EXPECT_TRUE(block.position.x() >= 0 && block.position.x() < piece.size.x() &&
                        block.position.y() >= 0 && block.position.y() < piece.size.y());
            // insert reports false for a cell already in the set, so two blocks of one piece on
            // the same cell fail here.
            EXPECT_TRUE(cells.insert({block.position.x(), block.position.y()}).second);
            EXPECT_TRUE(ConfigManager::IsConfigEntityLoaded(block.type)) << block.type;
        }
    }
}

// The board as colour by cell, with the rules' clearing: every group of at least three
// edge-connected blocks of one colour that touches a placed cell goes.
class Board {
public:
    explicit Board(IntVector2 size) : size_(size) {}
    // The upper bounds are exclusive: on a 10 x 10 board (9, 9) is inside and (10, 0) is not.
    bool Inside(Cell c) const {
        return c.first >= 0 && c.second >= 0 && c.first < size_.x() && c.second < size_.y();
    }
    bool Free(Cell c) const { return Inside(c) && !colours_.contains(c); }
    // Overwrites whatever the cell held and checks no bounds, so callers test Free first.
    void Put(Cell c, int colour) { colours_[c] = colour; }
    // Places the cells and clears; the number of groups cleared.
    int Place(const std::vector<std::pair<Cell, int>>& blocks) {
        // All blocks go down before any search starts, so a group may be made up of several newly
        // placed cells as well as older ones.
        for (const auto& [cell, colour] : blocks) {
            Put(cell, colour);
        }
        std::set<Cell> gone;
        int groups = 0;
        for (const auto& [start, colour] : blocks) {
            // This cell was already taken by a group found from an earlier start. If two placed
            // cells belong to one group of four, the group is counted once.
            if (gone.contains(start)) {
                continue;
            }
            // A breadth-first search in which the vector is both the queue and the result. It
            // grows while it is walked, hence the loop by index: push_back may invalidate
            // iterators.
            std::vector<Cell> group{start};
            std::set<Cell> seen{start};
            for (std::size_t i = 0; i < group.size(); ++i) {
                const auto [x, y] = group[i];
                for (Cell n : {Cell{x - 1, y}, Cell{x, y - 1}, Cell{x, y + 1}, Cell{x + 1, y}}) {
                    auto it = colours_.find(n);
                    // The insert comes last in the condition, so only neighbours of the right
                    // colour are marked as seen, and each joins the group once.
                    if (it != colours_.end() && it->second == colour && seen.insert(n).second) {
                        group.push_back(n);
                    }
                }
            }
            if (group.size() >= static_cast<std::size_t>(Constants::Game::COLOR_MATCH_AMOUNT)) {
                ++groups;
                gone.insert(group.begin(), group.end());
            }
        }
        // Cells are erased only after every start has been searched, so each search sees the board
        // as it was right after placing.
        for (Cell c : gone) {
            colours_.erase(c);
        }
        return groups;
    }

private:
    IntVector2 size_;
    // Holds occupied cells only; a missing key means an empty cell.
    std::map<Cell, int> colours_;
};

// Plays the tutorial on the model board above, slot by slot. The board carries over between slots,
// so each piece must fit and clear on what the earlier moves left behind.
TEST_F(GameDataTest, TheTutorialTrayFitsItsPrescribedCellsAndEachMoveClearsAGroup) {
    const PieceConfigComponent& level = Config("default").pieceConfig();
    Board board(Config("default").tileConfig().size);
    for (const PieceConfigBlock& block : level.blocks) {
        const Cell cell{block.position.x(), block.position.y()};
        // Free covers both conditions at once: a cell off the board and a cell already taken by an
        // earlier starting block are each rejected.
        ASSERT_TRUE(board.Free(cell)) << "starting blocks lie on distinct cells of the board";
        board.Put(cell, block.color);
    }
    const std::vector<IntVector2>& anchors = Config("tutorial").tutorialConfig().piecePositions;
    const std::vector<std::optional<PieceBlock>>& tray = Config("tutorial").predefinedTray().pieces;
    ASSERT_EQ(tray.size(), 3u);
    ASSERT_EQ(anchors.size(), tray.size());
    for (std::size_t slot = 0; slot < tray.size(); ++slot) {
        SCOPED_TRACE(slot);
        ASSERT_TRUE(tray[slot]);
        // The cells below are computed from the unrotated shape, which holds only for rotation 0.
        EXPECT_EQ(tray[slot]->rotation, 0);
        const PieceConfigComponent& piece = Config(tray[slot]->id).pieceConfig();
        ASSERT_EQ(tray[slot]->colors.size(), piece.blocks.size());
        // The factory colours the blocks in the walk order of the shape: x, then y.
        std::vector<Cell> shape;
        for (const PieceConfigBlock& block : piece.blocks) {
            shape.push_back({block.position.x(), block.position.y()});
        }
        // Pairs compare by x and then by y, so (1,0), (0,1), (0,0) becomes (0,0), (0,1), (1,0).
        // Colour k of the tray then belongs to shape[k].
        std::sort(shape.begin(), shape.end());
        std::vector<std::pair<Cell, int>> placed;
        for (std::size_t k = 0; k < shape.size(); ++k) {
            // The anchor is added to the block's offset: anchor (4, 5) with offset (1, 0) gives
            // cell (5, 5).
            const Cell cell{anchors[slot].x() + shape[k].first, anchors[slot].y() + shape[k].second};
            ASSERT_TRUE(board.Free(cell)) << "cell " << cell.first << "," << cell.second;
            placed.push_back({cell, tray[slot]->colors[k]});
        }
        EXPECT_GE(board.Place(placed), 1);
    }
}

TEST_F(GameDataTest, BothThemesNameAColourForEveryColourIndex) {
    for (const char* id : {Constants::Theme::DEFAULT_THEME, Constants::Theme::DARK_THEME}) {
        SCOPED_TRACE(id);
        auto asset = Engine::Resources::LoadData(std::string("Themes/") + id);
        ASSERT_NE(asset, nullptr);
        const nlohmann::ordered_json& theme = asset->data();
        for (const char* colour : {"backgroundColor", "popupBackgroundColor", "tileColor"}) {
            ASSERT_TRUE(theme.contains(colour)) << colour;
            EXPECT_NO_THROW((void)Util::HexToColor(theme[colour].get<std::string>())) << colour;
        }
        ASSERT_TRUE(theme["icon"].is_string());
        EXPECT_NE(Engine::Resources::LoadSprite(theme["icon"].get<std::string>()), nullptr);
        // Five entries match the colour indices 0 to 4 that the piece test accepts.
        ASSERT_EQ(theme["pieceColors"].size(), 5u);
        for (const auto& entry : theme["pieceColors"]) {
            EXPECT_NO_THROW((void)Util::HexToColor(entry["color"].get<std::string>()));
            EXPECT_FALSE(entry["colorText"].get<std::string>().empty());
        }
    }
    auto credits = Engine::Resources::LoadText("Data/credits");
    ASSERT_NE(credits, nullptr);
    EXPECT_THAT(credits->text(), HasSubstr("Tessara"));
}

TEST_F(GameDataTest, EverySoundOfTheSoundMapIsThereAndPlays) {
    auto settings = Engine::Resources::LoadData("Settings/ServiceSettings");
    ASSERT_NE(settings, nullptr);
    // ordered_json keeps the entries in file order, which the comparison by position below relies
    // on.
    const nlohmann::ordered_json& audio = settings->data()["AudioService"];
    const nlohmann::ordered_json& list = audio["audio_data_list"];
    const std::vector<std::string> ids = {
        Constants::Audio::GAME_OVER,
        Constants::Audio::GAME_OVER_HISCORE,
        Constants::Audio::HISCORE,
        Constants::Audio::PLAY,
        Constants::Audio::UI_TAP,
        Constants::Audio::LINE_CLEARED_1,
        Constants::Audio::LINE_CLEARED_2,
        Constants::Audio::LINE_CLEARED_3,
        Constants::Audio::LINE_CLEARED_4,
        Constants::Audio::LINE_CLEARED_5,
        Constants::Audio::LINE_CLEARED_6,
        Constants::Audio::LINE_CLEARED_7,
        Constants::Audio::LINE_CLEARED_8,
        Constants::Audio::LINE_CLEARED_9,
        Constants::Audio::LINE_CLEARED_10,
        Constants::Audio::LINE_CLEARED_11,
        Constants::Audio::LINE_CLEARED_12,
        Constants::Audio::LINE_CLEARED_13,
        Constants::Audio::NEW_PIECE_TRAY,
        Constants::Audio::PIECE_PLACED,
        Constants::Audio::PIECE_PLACING_FAILED,
        Constants::Audio::PIECE_PICKED_UP,
    };
    // Equal sizes keep ids[i++] in range during the loop.
    ASSERT_EQ(list.size(), ids.size());
    std::size_t i = 0;
    for (const auto& [id, path] : list.items()) {
        SCOPED_TRACE(id);
        EXPECT_EQ(id, ids[i++]);
        auto clip = Engine::Resources::LoadAudioClip(path.get<std::string>());
        ASSERT_NE(clip, nullptr);
        EXPECT_GT(clip->length(), 0.03f);
        EXPECT_LT(clip->length(), 2.0f);
        EXPECT_EQ(clip->channels(), 1);
    }
    const nlohmann::ordered_json& group = audio["audio_group_list"][Constants::AudioGroup::LINE_CLEARED];
    ASSERT_EQ(group.size(), 13u);
    for (std::size_t k = 0; k < group.size(); ++k) {
        // Five ids precede LINE_CLEARED_1 in the list, so k = 0 reads ids[5] and k = 12 reads
        // ids[17], which is LINE_CLEARED_13. The group must hold the sounds in that order.
        EXPECT_EQ(group[k].get<std::string>(), ids[5 + k]);
    }
    // Counts errors since SetUp, so loading the level is covered as well as loading the clips.
    EXPECT_EQ(capture->Sink().Count(Engine::LogType::Error), 0u);
}

}  // namespace
