/*
 * Builds a fixed table that pairs each debug option's name with a callable, and carries the
 * options out through the game's services, the player helpers and the shared game context. A
 * caller takes the table from Members or one entry from FindMember, then hands the instance to
 * that entry's invoke or value function. The two actions that change a listed counter finish by
 * raising the change event with the counter's name, so a listener can read that one value again.
 */
#include "game/debug/DebugOptions.h"

#include <utility>

#include "base/Reset.h"
#include "engine/Debug.h"
#include "engine/PlayerPrefs.h"
#include "framework/core/Logging/Dbg.h"
#include "framework/haptic/HapticType.h"
#include "game/model/Contexts.h"
#include "game/model/Game/GameContext.h"
#include "game/rules/BoardUtils.h"
#include "game/rules/Constants.h"
#include "game/rules/EntityService.h"
#include "game/rules/PlayerUtils.h"
#include "game/rules/Services/GameServices.h"
#include "game/rules/Systems/Animation/AnimationPoolExtensions.h"

namespace {

using Corvane::Framework::Services::HapticService::HapticType;
using Corvane::Framework::Services::Persistence::IPersistencyService;

constexpr const char* kFillBlockType = "normal_block";
constexpr float kFillScaleDuration = 0.2f;
constexpr float kFillPlaceDelay = 0.15f;
constexpr const char* kAbTestLogColor = "FFFF00";

// Each of these names is used both as the table entry's name and as the argument of the change
// event. The two uses must stay equal, or a listener that looks the name up would find no member.
constexpr const char* kGamesPlayedCount = "Games_Played_Count";
constexpr const char* kRateUsShown = "Rate_Us_Shown";

void Haptic(HapticType type) {
    GameServices::Haptic()->TriggerHaptic(type);
}

// Wraps a pointer to a member function so that the table can run it on whichever instance it is
// given. The value function stays empty, so a caller has to look at the kind first: calling an
// empty std::function throws.
DebugOptions::Member Action(std::string name, std::string category, void (DebugOptions::*method)()) {
    DebugOptions::Member member;
    member.name = std::move(name);
    member.kind = DebugOptions::MemberKind::Action;
    member.category = std::move(category);
    member.invoke = [method](DebugOptions& options) { (options.*method)(); };
    return member;
}

}  // namespace

// The second static runs its initialiser once, so the reset hook is registered once however often
// this is called. The hook clears the listeners and leaves the object itself in place.
DebugOptions& DebugOptions::Instance() {
    static DebugOptions instance;
    // The console's subscriptions go with the test or run that made them.
    static const bool reset = Base::RegisterReset("DebugOptions", [] { instance.optionChanged_.Clear(); });
    (void)reset;
    return instance;
}

// The list is built by a lambda on the first call and never changed afterwards, so references and
// pointers into it stay valid while the program runs. The order of the push_back calls is the
// order callers see.
const std::vector<DebugOptions::Member>& DebugOptions::Members() {
    static const std::vector<Member> members = [] {
        std::vector<Member> list;
        list.push_back(Action("ClearPlayerPrefs", "Player", &DebugOptions::ClearPlayerPrefs));
        list.push_back(Action("FillBoard", "Board", &DebugOptions::FillBoard));
        list.push_back(Action("Haptic_Failure", "Haptics", &DebugOptions::Haptic_Failure));
        list.push_back(Action("Haptic_Selection", "Haptics", &DebugOptions::Haptic_Selection));
        list.push_back(Action("Haptic_Success", "Haptics", &DebugOptions::Haptic_Success));
        list.push_back(Action("Haptic_Warning", "Haptics", &DebugOptions::Haptic_Warning));
        list.push_back(Action("Haptic_Heavy", "Haptics", &DebugOptions::Haptic_Heavy));
        list.push_back(Action("Haptic_Medium", "Haptics", &DebugOptions::Haptic_Medium));
        list.push_back(Action("Haptic_Light", "Haptics", &DebugOptions::Haptic_Light));
        list.push_back(Action("Inc_Games_Played", "RateUs", &DebugOptions::Inc_Games_Played));
        list.push_back(Action("Set_Rate_Us_Not_Shown", "RateUs", &DebugOptions::Set_Rate_Us_Not_Shown));
        // Values are the reverse of actions: the value function is set and invoke stays empty. The
        // text is made anew at each call, so a count of 3 reads "3" and after one more game "4".
        Member games;
        games.name = kGamesPlayedCount;
        games.kind = MemberKind::Int;
        games.category = "RateUs";
        games.value = [](DebugOptions& options) { return std::to_string(options.Games_Played_Count()); };
        list.push_back(std::move(games));
        Member shown;
        shown.name = kRateUsShown;
        shown.kind = MemberKind::Bool;
        shown.category = "RateUs";
        shown.value = [](DebugOptions& options) {
            return std::string(options.Rate_Us_Shown() ? "True" : "False");
        };
        list.push_back(std::move(shown));
        list.push_back(Action("SetTutorial", "ABTest", &DebugOptions::SetTutorial));
        list.push_back(Action("ClearTutorialData", "ABTest", &DebugOptions::ClearTutorialData));
        return list;
    }();
    return members;
}

// A linear search for an exact, case-sensitive match. The result points into the static table, so
// the caller must not delete it.
const DebugOptions::Member* DebugOptions::FindMember(std::string_view name) {
    for (const Member& member : Members()) {
        if (member.name == name) {
            return &member;
        }
    }
    return nullptr;
}

// Callers pass character constants, so the string is a temporary that ends with the call; a
// handler that needs the name later must copy it.
void DebugOptions::RaiseChanged(const std::string& name) {
    optionChanged_.Invoke(*this, name);
}

void DebugOptions::ClearPlayerPrefs() {
    // The service keeps every value in its cache and writes the cache to its back ends whenever it
    // synchronises: it is emptied first, or the wiped keys would come back.
    if (auto db = GameServices::Find<IPersistencyService>()) {
        db->DeleteAll();
    }
    Engine::PlayerPrefs::DeleteAll();
    // A failed save is only logged; the caller gets no result to test.
    if (!Engine::PlayerPrefs::Save()) {
        Engine::Debug::LogError("The wiped preference store could not be saved");
    }
}

void DebugOptions::FillBoard() {
    GameContext& game = Contexts::sharedInstance().game();
    // Without a session, or a board that has both its grid and its tiles, the action ends before
    // it creates anything.
    if (!game.hasGameSession()) {
        return;
    }
    GameEntity* board = game.boardEntity();
    if (board == nullptr || !board->hasGrid() || !board->hasBePlaced()) {
        return;
    }
    EntityService& factory = EntityService::singleton();
    std::vector<GameEntityRef> newBlocks;
    const int width = board->grid().array.width();
    const int height = board->grid().array.height();
    for (int x = 0; x < width; ++x) {
        for (int y = 0; y < height; ++y) {
            const Array2D<GameEntityRef>& tiles = board->bePlaced().tiles;
            // The bounds are tested before the tile is read, because the tile array may be smaller
            // than the grid. With a grid 8 wide and tiles 7 wide, column 7 counts as having no
            // tile and is skipped.
            const bool tiled = x < tiles.width() && y < tiles.height() && tiles(x, y).Get() != nullptr;
            if (!tiled || board->grid().array(x, y).Get() != nullptr) {
                continue;
            }
            // The parity of x + y picks the colour: cell (2, 3) gets 1 and its neighbour (2, 4)
            // gets 0, so cells that share an edge differ.
            GameEntity* block = factory.CreateBlock(board, kFillBlockType, IntVector2(x, y), (x + y) % 2);
            if (block == nullptr) {
                continue;
            }
            newBlocks.emplace_back(block);
            // The scale is set to the animation's own starting value, so the block does not stand
            // at another size before the growth begins.
            block->ReplaceScale(Vector3::zero());
            AnimationPoolExtensions::CreateScaleAnimation(
                block, Vector3::zero(), Vector3::one(), kFillScaleDuration, 0.0f, false, false, nullptr,
                Easing::Functions::Linear, Constants::Animation::DEFAULT_BRANCH);
        }
    }
    // The delay is shorter than the growth: at 0.15 s of 0.2 s a linear scale has reached about
    // 0.75. The command is added even when no cell was filled, with an empty list.
    BoardUtils::AddPlaceBlocksCommand(game, std::move(newBlocks), kFillPlaceDelay);
}

void DebugOptions::Haptic_Failure() {
    Haptic(HapticType::Failure);
}
void DebugOptions::Haptic_Selection() {
    Haptic(HapticType::Selection);
}
void DebugOptions::Haptic_Success() {
    Haptic(HapticType::Success);
}
void DebugOptions::Haptic_Warning() {
    Haptic(HapticType::Warning);
}
void DebugOptions::Haptic_Heavy() {
    Haptic(HapticType::HeavyImpact);
}
void DebugOptions::Haptic_Medium() {
    Haptic(HapticType::MediumImpact);
}
void DebugOptions::Haptic_Light() {
    Haptic(HapticType::LightImpact);
}

// The count is raised before the event, because a listener reads the value back through
// Games_Played_Count.
void DebugOptions::Inc_Games_Played() {
    PlayerUtils::IncGamesPlayed();
    RaiseChanged(kGamesPlayedCount);
}

void DebugOptions::Set_Rate_Us_Not_Shown() {
    PlayerUtils::RateUsShown(false);
    RaiseChanged(kRateUsShown);
}

int DebugOptions::Games_Played_Count() const {
    return PlayerUtils::GamesPlayed();
}

// The helper has two overloads: without an argument it reads the flag, with a bool, as in
// Set_Rate_Us_Not_Shown, it writes it.
bool DebugOptions::Rate_Us_Shown() const {
    return PlayerUtils::RateUsShown();
}

void DebugOptions::SetTutorial() {
    GameServices::DB()->SetString(PlayerUtils::TutorialKey, PlayerUtils::TutorialEnabledValue, false);
    Dbg::Log("SET ABTEST MODE: tutorial", kAbTestLogColor);
}

// Marks the tutorial as not completed and does not itself touch the key that SetTutorial writes.
void DebugOptions::ClearTutorialData() {
    PlayerUtils::SetTutorialCompleted(false);
    Dbg::Log("Cleared tutorial data", kAbTestLogColor);
}
