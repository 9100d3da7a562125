#pragma once

#include <cstdint>

#include "base/OrderedMap.h"
#include "base/Value.h"

namespace Corvane::Framework::Services::Attribution {

// Attribution event keys to their values (for the SKAdNetwork provider: conversion values), in
// insertion order. The type the configuration holds under KeySKANCustomEventMap.
using AttributionEventMap = ::Base::OrderedMap<std::string, ::Base::Value>;

class QNDLAttributionServiceConsts {
public:
    // The first-install record, a JSON object text.
    static constexpr const char* PersistencyKeyAppAttributionData = "qndl-attribution-app-data";
    // 2016-01-01 00:00:00 UTC: the first install of an installation older than the record.
    static constexpr std::int64_t DefaultFirstInstallTimestamp = 1451606400;
    static constexpr std::int32_t CurrentAttributionSystemVersion = 2;

    // The configuration context of the service and its providers.
    class Context {
    public:
        static constexpr const char* Name = "ctx/core-attribution";
        // An IOS14SKANManagedByProvider; ZV_CUSTOM when absent.
        static constexpr const char* KeyIOS14SKANManagedBy = "core-attribution/ios14skanmanagedby";
        // Seconds (32-bit integer) the SKAdNetwork attribution window lasts.
        static constexpr const char* KeySKANAttributionWindowTimeLimit = "skan-attr-window-time-limit";
        // An AttributionEventMap: event key to conversion value.
        static constexpr const char* KeySKANCustomEventMap = "skan-custom-event-map";
    };
};

}  // namespace Corvane::Framework::Services::Attribution
