/*
 * Joins place and reason for what(), keeping both for separate reading.
 */
#include "game/model/Serialization/EntityConversionException.h"

EntityConversionException::EntityConversionException(const std::string& where, const std::string& reason)
    : std::runtime_error(where + ": " + reason), where_(where), reason_(reason) {}
