#pragma once

#include "ecs/Systems.h"
#include "game/model/Contexts.h"

class InputContext;

// At the end of each frame, after every system has run: destroys the input entities that no input
// system took up (those that came while there was no board, and every pinch, which nothing
// consumes), so that they do not pile up. The touch callbacks make input entities before the
// frame's systems run, so each had its frame.
class InputCleanupSystem final : public Ecs::ICleanupSystem {
public:
    explicit InputCleanupSystem(Contexts& contexts);

    void Cleanup() override;

private:
    InputContext* inputContext;
};
