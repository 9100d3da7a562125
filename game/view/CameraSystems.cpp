#include "game/view/CameraSystems.h"

#include "game/rules/Systems/PlaceholderSystem.h"

CameraSystems::CameraSystems(Contexts& /*contexts*/) : NamedFeature("CameraSystems") {
    Add(PlaceholderSystem::Make("CameraTargetSystem"));
    Add(PlaceholderSystem::Make("CameraSizeSystem"));
}
