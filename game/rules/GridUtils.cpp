/*
 * Places grid cells in space by arithmetic on the arguments alone, with no stored state. Width and
 * height come first, the local position centres a cell within them, and the world position shifts
 * that by the configured origin. The two isometric functions are a separate pair that undo each
 * other and ignore spacing and origin.
 */
#include "game/rules/GridUtils.h"

float GridUtils::GetBoardWidth(const IntVector2& size, const GridConfigComponent& config) {
    // Each column takes a tile plus a gap, and the gap after the last one is taken off: 3 tiles of
    // 1 with spacing 0.5 give 1.5 * 3 - 0.5 = 4. A size of 0 yields -spacing, not 0.
    return (config.spacing + config.tileSize.x) * static_cast<float>(size.x()) - config.spacing;
}

float GridUtils::GetBoardHeight(const IntVector2& size, const GridConfigComponent& config) {
    return (config.spacing + config.tileSize.y) * static_cast<float>(size.y()) - config.spacing;
}

Vector3 GridUtils::GetLocalGridPosition(const IntVector2& size, const GridConfigComponent& config,
                                        const IntVector2& position) {
    const float width = GetBoardWidth(size, config);
    const float height = GetBoardHeight(size, config);
    // Half a tile reaches the cell's centre, and half the width moves zero to the middle of the
    // grid. With 3 tiles of 1 and spacing 0.5, cells 0, 1 and 2 land at -1.5, 0 and 1.5.
    const float x = config.tileSize.x * 0.5f +
                    (config.tileSize.x + config.spacing) * static_cast<float>(position.x()) - width * 0.5f;
    const float y = (config.spacing + config.tileSize.y) * static_cast<float>(position.y()) +
                    config.tileSize.y * 0.5f - height * 0.5f;
    return {x, y, 0.0f};
}

Vector3 GridUtils::GetWorldGridPosition(const IntVector2& size, const GridConfigComponent& config,
                                        const IntVector2& position) {
    Vector3 local = GetLocalGridPosition(size, config, position);
    local.x += config.origin.x;
    local.y -= config.origin.y;
    return local;
}

Vector2 GridUtils::GetIsometricPosition(const Vector2& tileSize, const Vector2& position) {
    return {tileSize.x * 0.5f * (position.x - position.y), tileSize.y * 0.5f * (position.x + position.y)};
}

Vector2 GridUtils::IsometricToGridPosition(const Vector2& tileSize, const Vector2& position) {
    // Dividing by the half tile leaves px = x - y and py = x + y, so half their sum is x and half
    // their difference is y. With 2 x 1 tiles, cell (3, 1) maps to (2, 2), which gives px = 2, py
    // = 4 and (3, 1) again. Both tile sides must be non-zero.
    const float px = position.x / (tileSize.x * 0.5f);
    const float py = position.y / (tileSize.y * 0.5f);
    return {(px + py) * 0.5f, (py - px) * 0.5f};
}
