#pragma once

#include "framework/core/Services/Base/IService.h"

// The registration type of the ad service. The game never calls the ad service itself: its ad
// calls go through the ad pacing (IAdManager, AdPacing). This is the game's own declaration until
// the ad service's interface is available to it; it then gives way to that one.
class IAdvertisingService : public Corvane::Framework::Core::Services::Base::IService {};
