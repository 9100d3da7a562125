/*
 * Makes the named constructor start an empty group, like the default one.
 */
#include "game/model/Feature.h"

Feature::Feature(const std::string&) {}
