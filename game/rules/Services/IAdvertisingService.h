#pragma once

#include "framework/ads/IAdvertisingService.h"

// The registration type of the ad service. The game never calls the ad service itself: its ad
// calls go through the ad pacing (IAdManager, AdPacing).
using IAdvertisingService = Corvane::Framework::Services::Advertising::IAdvertisingService;
