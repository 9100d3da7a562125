#pragma once

#include "game/model/Contexts.h"
#include "game/rules/Systems/NamedFeature.h"

// The camera following its target and fitting its size to the board.
class CameraSystems : public NamedFeature {
public:
    explicit CameraSystems(Contexts& contexts);
};
