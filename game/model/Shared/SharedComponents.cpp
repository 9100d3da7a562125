#include "game/model/Shared/SharedComponents.h"

#include "game/model/Catalogue/ComponentOrder.h"

// The catalogue of shared classes follows the index rule; checked here, once, rather than in
// every file that includes it.
TS_CHECK_CATALOGUE(SHARED_COMPONENTS);
