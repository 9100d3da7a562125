#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "base/OrderedMap.h"
#include "engine/DataAsset.h"
#include "engine/Sprite.h"
#include "game/view/StringSpriteDictionary.h"

// A named table of sprites, stored as the data asset "SpriteLoaders/<id>". A sprite is addressed
// as "<loader id>@<sprite name>". The asset reads
//
//     { "id": "Board", "path": "...",
//       "stringSprite": { "keys": ["tile", ...], "values": [ <sprite>, ... ] } }
//
// where each sprite is a procedural shape, { "shape": "Solid", "width": 100, "height": 100 },
// { "shape": "RoundedSquare", "size": 100, "cornerRadius": 18 }, { "shape": "Circle", "size": 64 }
// (each with an optional "pixelsPerUnit"), or a picture of the resources, { "image": "Sprites/x" }.
class SpriteLoader {
public:
    using SpritePtr = std::shared_ptr<const Engine::Sprite>;

    // The folder of the loader assets in the resources.
    static constexpr std::string_view kResourceFolder = "SpriteLoaders/";

    SpriteLoader();

    // The sprite at "<loader id>@<sprite name>" (anything after a second '@' is ignored), or none
    // for a missing path, a path without '@', a loader that does not exist or a name not in it.
    static SpritePtr GetSprite(std::string_view path);
    // The loader of that id, loaded once and kept; a failed load is kept too (as none) and never
    // tried again.
    static SpriteLoader* Instance(const std::string& id);
    // A loader read from its asset; none, with an error line, when the asset is not a sprite table.
    static std::unique_ptr<SpriteLoader> FromAsset(const Engine::DataAsset& asset);

    // The sprite of that name, or none.
    SpritePtr Get(const std::string& name) const;
    // Adds the sprite; false, and the table unchanged, when the name is taken.
    [[nodiscard]] bool Add(const std::string& name, SpritePtr sprite);
    int GetCount() const { return static_cast<int>(spriteMap().size()); }
    void Clear() { spriteMap().clear(); }
    // The names, in table order, as a new list.
    std::vector<std::string> GetPathList() const;

    Base::OrderedMap<std::string, SpritePtr>& spriteMap() { return stringSprite.dictionary; }
    const Base::OrderedMap<std::string, SpritePtr>& spriteMap() const { return stringSprite.dictionary; }

    std::string id;
    std::string path;
    StringSpriteDictionary stringSprite;
};
