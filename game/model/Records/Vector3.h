#pragma once

// The engine's 3D float vector, as the data model stores it.
#include "engine/Math/Vector3.h"

using Vector3 = Engine::Vector3;
