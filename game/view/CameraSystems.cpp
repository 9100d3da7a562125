/*
 * Adds the system that starts the camera's glides ahead of the one that applies its size.
 */
#include "game/view/CameraSystems.h"

#include <memory>

#include "game/view/CameraSizeSystem.h"
#include "game/view/CameraTargetSystem.h"

CameraSystems::CameraSystems(Contexts& contexts) : NamedFeature("CameraSystems") {
    Add(std::make_unique<CameraTargetSystem>(contexts));
    Add(std::make_unique<CameraSizeSystem>(contexts));
}
