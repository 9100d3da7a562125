#pragma once

#include <cstdint>
#include <limits>
#include <optional>

#include "base/Value.h"

namespace Corvane::Framework::Services::Attribution {

// Reading the settings of the configuration context.
class AttributionContextValues {
public:
    // The value as a 32-bit integer when it holds an integer of any width that fits; none for
    // anything else (floating point, text, booleans, null).
    static std::optional<std::int32_t> Int32(const ::Base::Value& value) {
        std::optional<long long> number;
        if (auto* v = value.TryGet<int>()) {
            number = *v;
        } else if (auto* l = value.TryGet<long>()) {
            number = *l;
        } else if (auto* ll = value.TryGet<long long>()) {
            number = *ll;
        } else if (auto* s = value.TryGet<short>()) {
            number = *s;
        } else if (auto* u = value.TryGet<unsigned>()) {
            number = static_cast<long long>(*u);
        }
        if (!number || *number < std::numeric_limits<std::int32_t>::min() ||
            *number > std::numeric_limits<std::int32_t>::max()) {
            return std::nullopt;
        }
        return static_cast<std::int32_t>(*number);
    }
};

}  // namespace Corvane::Framework::Services::Attribution
