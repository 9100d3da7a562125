#pragma once

#include <cstdint>

class AttributonServiceConsts {
public:
    // The highest conversion value: six bits.
    static constexpr std::int32_t MaxCvValue = 63;
    // The launch number of the last launch (0 is the first-install launch).
    static constexpr const char* PersistencyKeySessionValue = "_AttributionSessionValue";
};
