#pragma once

#include "framework/core/Services/Base/IService.h"

// The registration type of the game's time service (a clock query against the time endpoint),
// which no code of the game calls. It gives way to the service's class when that lands.
class ITimeService : public Corvane::Framework::Core::Services::Base::IService {};
