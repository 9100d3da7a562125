// Tessara: the game in a window. With SDL_VIDEODRIVER=offscreen it runs without a display, drawing
// into memory.
//
//   tessara [--frames N] [--screenshot FILE]
//
// --frames N quits after N frames (N >= 1); otherwise the game runs until its window closes.
// --screenshot FILE draws offscreen (no display needed), runs N frames (120 unless --frames says
// otherwise) and writes the last one to FILE as a PNG.

#include "engine/Application.h"
#include "engine/sdl/ProgramRunner.h"
#include "framework/app/Services/Compliance/EngineComplianceListenerService.h"
#include "framework/consent/UI/ComplianceCanvas.h"
#include "game/app/GameScene.h"
#include "game/debug/DebugConsole.h"
#include "game/model/Contexts.h"

int main(int argc, char** argv) {
    Engine::Sdl::ProgramRunner::Program program;
    program.title = Engine::Application::productName();
    program.width = 540;
    program.height = 960;
    program.screenshotFrames = 120;
    program.checkScreenshotPlaceFirst = true;
    program.buildScene = [] {
        // The engine's analytics stay off until the player's consent is known.
        Corvane::Framework::Core::App::Services::Compliance::EngineComplianceListenerService::
            DisableAutoInitialization();
        // The consent dialogs of the first start show on the compliance canvas in the game's window.
        Corvane::Framework::Services::Compliance::UI::ComplianceCanvas::RegisterTemplates();
        GameScene::Build();
#ifndef NDEBUG
        // Testers' options over the game window, hidden until opened.
        DebugConsole::Create();
#endif
    };
    // The player has quit and destroyed every object, the system tree with them: nothing holds
    // the groups and entities of the game's contexts any more.
    program.afterRun = [] { Contexts::sharedInstance(nullptr); };
    return Engine::Sdl::ProgramRunner::Run(argc, argv, program);
}
