#pragma once

// The engine's 2D float vector, as the data model stores it.
#include "engine/Math/Vector2.h"

using Vector2 = Engine::Vector2;
