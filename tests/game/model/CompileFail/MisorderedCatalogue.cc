// Compiled, not run: a catalogue must list its classes in index order and name them by the rule.
// As it stands it must compile; with MISORDERED set to 1 to 4 it must not, and the compiler must
// name the offending row.
#include "game/model/Catalogue/ComponentOrder.h"

#ifndef MISORDERED
#define MISORDERED 0
#endif

// With the suffix taking part, "BlockColorComponent" sorts before "BlockComponent"; ignoring
// case, "SavedLevelComponent" sorts before "SaveLevelCommand".
#if MISORDERED == 1
// Sorted by lookup names, without the suffix.
#define PROBE_COMPONENTS(X)                                          \
    X(Block, block, BlockComponent, FLAG, MANY, OWN)                 \
    X(BlockColor, blockColor, BlockColorComponent, VALUE, MANY, OWN) \
    X(SavedLevel, savedLevel, SavedLevelComponent, VALUE, MANY, OWN) \
    X(SaveLevelCommand, saveLevelCommand, SaveLevelCommand, FLAG, MANY, OWN)
#elif MISORDERED == 2
// Sorted with case.
#define PROBE_COMPONENTS(X)                                                  \
    X(BlockColor, blockColor, BlockColorComponent, VALUE, MANY, OWN)         \
    X(Block, block, BlockComponent, FLAG, MANY, OWN)                         \
    X(SaveLevelCommand, saveLevelCommand, SaveLevelCommand, FLAG, MANY, OWN) \
    X(SavedLevel, savedLevel, SavedLevelComponent, VALUE, MANY, OWN)
#elif MISORDERED == 3
// A repeated class is out of order too.
#define PROBE_COMPONENTS(X)                                          \
    X(BlockColor, blockColor, BlockColorComponent, VALUE, MANY, OWN) \
    X(BlockColor, blockColor, BlockColorComponent, VALUE, MANY, OWN)
#elif MISORDERED == 4
// A lookup name that does not follow from its class.
#define PROBE_COMPONENTS(X) X(BlockColour, blockColour, BlockColorComponent, VALUE, MANY, OWN)
#else
#define PROBE_COMPONENTS(X)                                          \
    X(BlockColor, blockColor, BlockColorComponent, VALUE, MANY, OWN) \
    X(Block, block, BlockComponent, FLAG, MANY, OWN)                 \
    X(SavedLevel, savedLevel, SavedLevelComponent, VALUE, MANY, OWN) \
    X(SaveLevelCommand, saveLevelCommand, SaveLevelCommand, FLAG, MANY, OWN)
#endif

TS_CHECK_CATALOGUE(PROBE_COMPONENTS);
