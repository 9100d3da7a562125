#pragma once

#include <exception>
#include <span>
#include <stdexcept>
#include <vector>

#include "base/Value.h"

namespace Corvane::Framework::Core::Collections {

class ObjectExtensions {
public:
    // The value as a T. Throws std::runtime_error("Can't convert!") for an absent value and
    // std::bad_any_cast for a value of another type.
    template <class T>
    static T ConvertTo(const Base::Value& obj) {
        if (obj.IsNull()) {
            throw std::runtime_error("Can't convert!");
        }
        return obj.Get<T>();
    }

    // The values that convert to T, in their order; the others are left out.
    template <class T>
    static std::vector<T> As(std::span<const Base::Value> values) {
        std::vector<T> result;
        result.reserve(values.size());
        for (const Base::Value& value : values) {
            try {
                result.push_back(ConvertTo<T>(value));
            } catch (const std::exception&) {
            }
        }
        return result;
    }
};

}  // namespace Corvane::Framework::Core::Collections
