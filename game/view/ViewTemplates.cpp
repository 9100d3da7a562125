/*
 * Builds the objects behind the game's view templates. Register hands the engine one builder per
 * template name, and each builder adds components to the root it is given. The builders for tiles,
 * blocks and pieces also pass the controller the renderers and colliders it has to drive, so that
 * it need not search for them.
 */
#include "game/view/ViewTemplates.h"

#include <memory>

#include "engine/GameObject.h"
#include "engine/Physics/BoxCollider2D.h"
#include "engine/Rendering/SortingGroup.h"
#include "engine/Rendering/SpriteRenderer.h"
#include "engine/Scene.h"
#include "engine/Sprite.h"
#include "engine/Templates.h"
#include "engine/Transform.h"
#include "game/view/ColoredTileViewController.h"
#include "game/view/NormalBlockViewController.h"
#include "game/view/PieceViewController.h"

namespace {

// One world unit is 100 sprite pixels; a cell square leaves a small gap to its neighbours.
constexpr int kCellPixels = 96;
constexpr float kCornerPixels = 14.0f;
// The blocker veils the whole touch area of a piece (its config's collider, 5.6 units).
constexpr float kBlockerUnits = 5.6f;
// Blocks draw over the tiles of the board; the blocker over the blocks of its piece.
constexpr int kBlockOrder = 1;
// Must stay above kBlockOrder, or the blocks would draw over the veil.
constexpr int kBlockerOrder = 2;

// The sprite is made on the first call and then shared by tiles and blocks, so building many of
// them does not create a new picture each time.
std::shared_ptr<const Engine::Sprite> CellSprite() {
    static const std::shared_ptr<const Engine::Sprite> sprite =
        Engine::Sprite::RoundedSquare("Cell", kCellPixels, kCornerPixels);
    return sprite;
}

// At 100 pixels to the unit this square is exactly one unit wide, so an object's scale is also its
// size in units.
std::shared_ptr<const Engine::Sprite> SquareSprite() {
    static const std::shared_ptr<const Engine::Sprite> sprite = Engine::Sprite::Solid("Square", 100, 100);
    return sprite;
}

Engine::BoxCollider2D* AddCollider(Engine::GameObject& root) {
    auto* collider = root.AddComponent<Engine::BoxCollider2D>();
    collider->enabled(false);  // until the entity's Collide flag arrives
    return collider;
}

void BuildTile(Engine::GameObject& root) {
    auto* controller = root.AddComponent<ColoredTileViewController>();
    auto* sprite = root.AddComponent<Engine::SpriteRenderer>();
    sprite->sprite(CellSprite());
    controller->sprite(sprite);
    // The controller needs this reference: its collide handlers do nothing while its collider is
    // null.
    controller->collider(AddCollider(root));
}

// A block gets no collider, unlike a tile or a piece; its sorting order of 1 puts it over the
// tiles, which keep the renderer's default.
void BuildBlock(Engine::GameObject& root) {
    auto* controller = root.AddComponent<NormalBlockViewController>();
    auto* sprite = root.AddComponent<Engine::SpriteRenderer>();
    sprite->sprite(CellSprite());
    sprite->sortingOrder(kBlockOrder);
    controller->sprite(sprite);
}

void BuildPiece(Engine::GameObject& root) {
    // Groups the renderers of one piece for sorting, so that the orders 1 and 2 of blocks and
    // blocker are meant within the piece.
    root.AddComponent<Engine::SortingGroup>();
    auto* controller = root.AddComponent<PieceViewController>();
    controller->collider(AddCollider(root));
    Engine::GameObject* blocker = Engine::Scene::CreateObject("Blocker");
    blocker->transform()->SetParent(root.transform(), false);
    // The one-unit square scaled by 5.6 covers 5.6 by 5.6 units; another sprite size would need
    // another scale.
    blocker->transform()->localScale(Engine::Vector3(kBlockerUnits, kBlockerUnits, 1.0f));
    auto* sprite = blocker->AddComponent<Engine::SpriteRenderer>();
    sprite->sprite(SquareSprite());
    sprite->sortingOrder(kBlockerOrder);
    controller->blockerSprite(sprite);
    // The veil starts out hidden; the controller holds its renderer from the line above.
    blocker->SetActive(false);
}

}  // namespace

void ViewTemplates::Register() {
    Engine::Templates::Register(
        GameElement, [](Engine::GameObject& root) { root.AddComponent<GameElementViewController>(); });
    Engine::Templates::Register(Tile, BuildTile);
    Engine::Templates::Register(Block, BuildBlock);
    Engine::Templates::Register(Piece, BuildPiece);
}
