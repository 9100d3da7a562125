#pragma once

#include "framework/ads/IAdvertisingService.h"

// The ad service as the game registers and reaches it. Game code never calls it itself: its ad
// calls go through the ad pacing (AdManager, AdPacing).
using IAdvertisingService = Corvane::Framework::Services::Advertising::IAdvertisingService;
