#pragma once

namespace Corvane::Framework::Services::Analytics {

// The kinds of the notices that the back ends publish to each other.
struct EventTypes {
    static constexpr const char* AdjustAttributionEvent = "AdjustAttributionEvent";
    static constexpr const char* AdjustSKANConversionValueUpdate = "AdjustSKANConversionValueUpdate";
};

}  // namespace Corvane::Framework::Services::Analytics
