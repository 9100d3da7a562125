/*
 * Resolves the colour groups formed by a drop. Each placed block starts a search over the board
 * grid; a large enough group is damaged, marked with the cell it started from, and collected into
 * a damage command. Score totals run across all commands of the pass, and one score change, at
 * most one haptic and one turn event follow at the end. The placement commands are destroyed only
 * after they have all been read.
 */
#include "game/rules/Systems/ClearBoardSystem.h"

#include <algorithm>
#include <string>

#include "framework/core/EventSystem/EventDispatcher.h"
#include "game/model/Game/GameContext.h"
#include "game/model/Records/GameSessionData.h"
#include "game/rules/BoardUtils.h"
#include "game/rules/Constants.h"
#include "game/rules/GridUtils.h"
#include "game/rules/PlayerUtils.h"
#include "game/rules/Services/GameServices.h"

namespace {

constexpr const char* kTurnCompleted = "turn_completed";

using Corvane::Framework::Services::Audio::IAudioService;
using Corvane::Framework::Services::HapticService::HapticService;
using Corvane::Framework::Services::HapticService::HapticType;

// The strength of a drop's haptic by its points: light up to 10, medium up to 15, heavy above.
HapticType HapticFor(int points) {
    if (points <= 10) {
        return HapticType::LightImpact;
    }
    if (points <= 15) {
        return HapticType::MediumImpact;
    }
    return HapticType::HeavyImpact;
}

}  // namespace

ClearBoardSystem::ClearBoardSystem(Contexts& contexts)
    : Ecs::ReactiveSystem<GameEntity>(GetTrigger(contexts.game())), gameContext(&contexts.game()) {}

std::unique_ptr<Ecs::Collector> ClearBoardSystem::GetTrigger(GameContext& context) {
    return context.CreateCollector(
        GameMatcher::AllOf({GameMatcher::PlaceBlocksCommand(), GameMatcher::Execute()}));
}

bool ClearBoardSystem::Filter(GameEntity& /*entity*/) {
    return true;
}

bool ClearBoardSystem::IsMatch(const GameEntity* e1, const GameEntity* e2) {
    // Empty cells arrive here as null and never match, so a gap in the board ends a group.
    if (e1 == nullptr || e2 == nullptr || !e1->hasBlockColor() || !e2->hasBlockColor()) {
        return false;
    }
    return e1->blockColor().index == e2->blockColor().index;
}

void ClearBoardSystem::DamageBlock(GameEntity* blockEntity) {
    if (blockEntity == nullptr || !blockEntity->isBreakable() || !blockEntity->hasHealth()) {
        return;
    }
    // The value is replaced, not edited in place, so that the change raises a replace event. It is
    // not clamped here and may reach 0 or less.
    blockEntity->ReplaceHealth(blockEntity->health().value - 1);
}

void ClearBoardSystem::Execute(const std::vector<GameEntity*>& entities) {
    // Both totals span the whole pass: two commands due in the same frame are scored together, as
    // one drop.
    int sum = 0;
    int groups = 0;
    GameEntity* board = gameContext->boardEntity();
    GameEntity* session = gameContext->gameSessionEntity();
    GameSessionData* data = session != nullptr ? session->gameSession().data.get() : nullptr;
    for (GameEntity* command : entities) {
        if (!command->hasPlaceBlocksCommand()) {
            continue;
        }
        std::vector<GameEntityRef> destroyed;
        // A copy: the damage below must not disturb the walk.
        const std::vector<GameEntityRef> placed = command->placeBlocksCommand().list;
        for (const GameEntityRef& ref : placed) {
            GameEntity* b = ref.Get();
            // A block already marked by an earlier group starts no new search. If two placed
            // blocks belong to the same group of five, the first one marks all five and the second
            // is skipped, so the group is damaged and scored once. Without a board every block is
            // skipped and the drop scores 0.
            if (b == nullptr || b->hasDamagedPosition() || board == nullptr || !board->hasGrid() ||
                !b->hasGridPosition()) {
                continue;
            }
            const auto& cells = board->grid().array;
            const IntVector2 origin = b->gridPosition().value;
            // Only a block still in its board cell starts a group.
            if (!GridUtils::IsInBounds({cells.width(), cells.height()}, origin) ||
                cells(origin.x(), origin.y()).Get() != b) {
                continue;
            }
            // The search compares colours only, so blocks that were on the board before the drop
            // join the group as well.
            const std::vector<IntVector2> group = GridUtils::SearchMatch(
                cells, origin,
                [](const GameEntityRef& a, const GameEntityRef& c) { return IsMatch(a.Get(), c.Get()); },
                false);
            if (static_cast<int>(group.size()) < Constants::Game::COLOR_MATCH_AMOUNT) {
                continue;
            }
            for (const IntVector2& cell : group) {
                GameEntity* e = cells(cell.x(), cell.y()).Get();
                if (e == nullptr) {
                    continue;
                }
                DamageBlock(e);
                BoardUtils::AddDamagedPosition(*e, origin);
                if (std::none_of(destroyed.begin(), destroyed.end(),
                                 [e](const GameEntityRef& d) { return d.Get() == e; })) {
                    // Holds each block of the group once, including those that DamageBlock left
                    // unchanged because they are not breakable or have no health.
                    destroyed.emplace_back(e);
                }
            }
            sum += PlayerUtils::CalculateScore(static_cast<int>(group.size()));
            ++groups;
            if (data != nullptr) {
                ++data->groupsDestroyed;
            }
        }
        if (!destroyed.empty()) {
            if (auto audio = GameServices::Find<IAudioService>()) {
                // A missing clip is logged by the audio service; the clearing goes on without it.
                (void)audio->PlayRandomEffectFromGroup(Constants::AudioGroup::LINE_CLEARED, 1.0f, 1.0f);
            }
        }
        // Issued once per placement command, even when the list is empty.
        BoardUtils::AddDamageBlocksCommand(*gameContext, destroyed, 0.0f);
    }
    // Groups of 3 and 5 blocks score 3 and 9, so sum is 12, groups is 2 and the drop is worth 24
    // points, which gives the heavy haptic. A single group of 5 is worth 9 and gives the light
    // one.
    const int points = groups * sum;
    gameContext->CreateEntity()->AddChangeScoreCommand(points);
    if (sum >= 1) {
        if (auto haptic = GameServices::Find<HapticService>()) {
            haptic->TriggerHaptic(HapticFor(points));
        }
    }
    for (GameEntity* command : entities) {
        if (command->hasPlaceBlocksCommand()) {
            command->Destroy();
        }
    }
    // Sent last, once per pass, when the score change already exists and the served commands are
    // destroyed.
    Corvane::Framework::Core::EventSystem::EventDispatcher::DispatchEvent(
        kTurnCompleted, Corvane::Framework::Core::EventSystem::EventPayload{});
}
