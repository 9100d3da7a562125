#pragma once

#include "framework/tutorial/ITutorialService.h"

// The game reaches the tutorial through the tutorial service's own interface.
using Corvane::Framework::Services::Tutorial::ITutorialService;
