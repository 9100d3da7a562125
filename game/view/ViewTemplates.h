#pragma once

// The game's view templates, drawn with procedural sprites: "Prefabs/GameElement" (a board or tray
// that only holds the views of its children), "Prefabs/Tile" (a themed tile with its collider),
// "Prefabs/Block" (a coloured block) and "Prefabs/Piece" (a tray piece with its collider, its
// sorting group and its blocker veil).
class ViewTemplates {
public:
    static constexpr const char* GameElement = "Prefabs/GameElement";
    static constexpr const char* Tile = "Prefabs/Tile";
    static constexpr const char* Block = "Prefabs/Block";
    static constexpr const char* Piece = "Prefabs/Piece";

    // Registers the four templates with the engine (again replaces them).
    static void Register();
};
