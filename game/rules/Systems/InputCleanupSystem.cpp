/*
 * Empties the input context at cleanup, so that no touch is carried over into the next frame.
 */
#include "game/rules/Systems/InputCleanupSystem.h"

#include "game/model/Input/InputContext.h"

InputCleanupSystem::InputCleanupSystem(Contexts& contexts) : inputContext(&contexts.input()) {}

void InputCleanupSystem::Cleanup() {
    for (InputEntity* entity : inputContext->GetEntities()) {
        if (entity->isEnabled()) {
            entity->Destroy();
        }
    }
}
