#pragma once

#include "framework/ads/Networks/MediatedNetwork.h"

namespace Corvane::Framework::Services::Advertising {

// A generic network entry with nothing set.
struct AdEmpty final : public MediatedNetwork {};

}  // namespace Corvane::Framework::Services::Advertising
