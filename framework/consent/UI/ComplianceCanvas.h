#pragma once

#include <cstdint>
#include <string_view>

namespace Corvane::Framework::Logging {
class Logger;
}
namespace Engine {
class GameObject;
}

namespace Corvane::Framework::Services::Compliance::UI {

class ComplianceDialogController;

enum class CanvasOrientation : std::uint8_t { Portrait, Landscape };

// The compliance canvas: its template (the twelve dialogs, inactive, over an overlay, with the
// loading indicator and the logo) and the input event system's, and the creation of the canvas the
// compliance service shows its dialogs on.
class ComplianceCanvas {
public:
    // A game may register its own canvas at the first path; ours is the second.
    static constexpr std::string_view SpecificTemplatePath = "GDPRAssets/ComplianceCanvas_Spec";
    static constexpr std::string_view TemplateName = "ComplianceCanvas";
    static constexpr std::string_view EventSystemPath = "EventSystem";
    static constexpr std::string_view LogoPath = "GDPRAssets/logo";

    // Registers the canvas template at TemplateName, and the event-system template unless one is
    // registered already.
    static void RegisterTemplates();

    // Instantiates the canvas (SpecificTemplatePath, else TemplateName), sets its reference
    // resolution for the orientation (1920 x 1080 landscape, 1080 x 1920 portrait), makes sure an
    // object named "EventSystem" exists, and gives the controller on the canvas's root; nullptr
    // when the template is missing or cannot be instantiated. Logs through the caller's logger.
    static ComplianceDialogController* CreateDialog(Logging::Logger& logger, CanvasOrientation orientation);

    // The template's contents: the canvas under the root, and the event system.
    static void BuildCanvas(Engine::GameObject& root);
    static void BuildEventSystem(Engine::GameObject& root);

    ComplianceCanvas() = delete;
};

}  // namespace Corvane::Framework::Services::Compliance::UI
