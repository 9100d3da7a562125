/*
 * Turns a piece's block layout into a grid of square image cells inside a container. A subclass
 * stores the result of ReadPieceLayout in cfg and then calls UpdatePreview, which draws whatever
 * cfg holds at that moment. Cells move between previewArray and the pool: a redraw retires the old
 * grid, takes pooled cells first and instantiates more only when the pool runs out. Block sprites
 * go on in a second pass, over a grid that is already complete.
 */
#include "tools/editor/PiecePreview.h"

#include <algorithm>
#include <exception>

#include "engine/Debug.h"
#include "engine/Templates.h"
#include "engine/UI/Image.h"
#include "game/rules/Constants.h"
#include "game/view/SpriteLoader.h"
#include "tools/editor/LevelDocuments.h"
#include "tools/editor/LevelEditorConstants.h"

namespace Corvane::Tessara::LevelEditor {

namespace {

Engine::Image* ImageOf(Engine::GameObject* cell) {
    return cell ? cell->GetComponent<Engine::Image>() : nullptr;
}

}  // namespace

PieceConfigComponent PiecePreview::ReadPieceLayout(const std::string& id) {
    // A missing id or a missing PieceConfig member makes at() throw, so both end in the same
    // handler as a parsing exception and the caller still gets a layout.
    try {
        const LevelDocuments::Json document =
            LevelDocuments::ParseObjectResource(LevelEditorConstants::PIECE_CONFIG_RESOURCE_PATH);
        return LevelDocuments::ReadPieceLayout(document.at(id).at("PieceConfig"));
    } catch (const std::exception& e) {
        Engine::Debug::LogError("The piece " + id + " has no layout in the piece document: " + e.what());
        return PieceConfigComponent{};
    }
}

void PiecePreview::UpdatePreview() {
    for (int x = 0; x < previewArray.width(); ++x) {
        for (int y = 0; y < previewArray.height(); ++y) {
            if (Engine::GameObject* cell = previewArray(x, y).Get()) {
                cell->SetActive(false);
                previewObjPool.push_back(cell);
            }
        }
    }
    Engine::RectTransform* container = previewContainer.Get();
    const int w = std::max(0, cfg.size.x());
    const int h = std::max(0, cfg.size.y());
    // Replaced even when nothing will be drawn; otherwise the retired cells would stay in the
    // array and enter the pool a second time on the next call.
    previewArray = Array2D<Engine::Ref<Engine::GameObject>>(w, h);
    if (container == nullptr || w == 0 || h == 0) {
        return;
    }
    // The longer side sets the cell size: a 3 by 2 layout in a container 120 wide gives d = 40 and
    // puts cell (2, 1) at (80, 40).
    const float d = container->rect().width / static_cast<float>(std::max(w, h));
    const auto plain = SpriteLoader::GetSprite(kCellSprite);
    for (int x = 0; x < w; ++x) {
        for (int y = 0; y < h; ++y) {
            Engine::GameObject* cell = nullptr;
            // Pooled references that yield null are dropped until a usable cell turns up.
            while (cell == nullptr && !previewObjPool.empty()) {
                cell = previewObjPool.front().Get();
                previewObjPool.pop_front();
            }
            if (cell == nullptr) {
                cell = Engine::Templates::Instantiate(kCellTemplate, container->transform());
                if (cell == nullptr) {
                    return;
                }
            }
            cell->SetActive(true);
            // A reused cell may still carry a block sprite from the layout drawn before.
            if (Engine::Image* image = ImageOf(cell)) {
                image->sprite(plain);
            }
            if (Engine::RectTransform* rect = cell->GetComponent<Engine::RectTransform>()) {
                rect->sizeDelta({d, d});
                rect->anchoredPosition({d * static_cast<float>(x), d * static_cast<float>(y)});
            }
            previewArray(x, y) = cell;
        }
    }

    LevelDocuments::Json blocks;
    try {
        blocks = LevelDocuments::ParseObjectResource(Constants::ResourceKeys::BLOCK_DATA_CONFIG);
    } catch (const std::exception& e) {
        Engine::Debug::LogError(std::string("The preview has no block sprites: ") + e.what());
        return;
    }
    for (const PieceConfigBlock& block : cfg.blocks) {
        const auto type = blocks.find(block.type);
        if (type == blocks.end()) {
            Engine::Debug::LogError("The block type " + block.type + " is not in " +
                                    Constants::ResourceKeys::BLOCK_DATA_CONFIG);
            continue;
        }
        if (!type->is_object() || !type->contains("LevelEditor")) {
            continue;
        }
        const LevelDocuments::Json& editor = (*type)["LevelEditor"];
        const int x = block.position.x();
        const int y = block.position.y();
        // A block outside the grid, such as x = 3 when w is 3, has no cell to paint and is
        // skipped.
        if (!editor.is_object() || !editor.contains("visualPath") || !editor["visualPath"].is_string() ||
            x < 0 || y < 0 || x >= w || y >= h) {
            continue;
        }
        if (Engine::Image* image = ImageOf(previewArray(x, y).Get())) {
            image->sprite(SpriteLoader::GetSprite(editor["visualPath"].get<std::string>()));
        }
    }
}

}  // namespace Corvane::Tessara::LevelEditor
