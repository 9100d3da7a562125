// The level editor in a window: the pieces and levels of the game's data, edited on grids, and the
// edited level played on the game's rules (Alt+A starts the level of the level menu's id, Alt+S
// stops it). What it saves goes into the game's resources next to it, where the game reads it.
// It opens on the level editor menu with an empty level grid of the menu's size.
// With SDL_VIDEODRIVER=offscreen it runs without a display, drawing into memory.
//
//   tessara-editor [--frames N] [--screenshot FILE]
//
// --frames N quits after N frames (N >= 1); otherwise the editor runs until its window closes.
// --screenshot FILE draws offscreen (no display needed), runs N frames (60 unless --frames says
// otherwise) and writes the last one to FILE as a PNG.

#include "engine/sdl/ProgramRunner.h"
#include "game/model/Contexts.h"
#include "tools/editor/LevelEditorScene.h"

int main(int argc, char** argv) {
    using Corvane::Tessara::LevelEditor::LevelEditorScene;
    Engine::Sdl::ProgramRunner::Program program;
    program.title = "Tessara Level Editor";
    program.width = LevelEditorScene::kWidth;
    program.height = LevelEditorScene::kHeight;
    program.screenshotFrames = 60;
    program.buildScene = [] { LevelEditorScene::OpenOnLevelEditor(LevelEditorScene::Build()); };
    // Every object is gone, the game's system tree with them.
    program.afterRun = [] { Contexts::sharedInstance(nullptr); };
    return Engine::Sdl::ProgramRunner::Run(argc, argv, program);
}
