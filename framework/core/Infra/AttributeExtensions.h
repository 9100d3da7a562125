#pragma once

#include <cstddef>
#include <tuple>
#include <type_traits>
#include <utility>

namespace Corvane::Framework::Core::Infra {

// Class attributes: a class lists its attribute objects in a static function, and derived classes
// see their bases' list unless they declare their own (which may take the base's in with
// std::tuple_cat):
//
//   struct Table { const char* name; };
//   class User { public: static auto Attributes() { return std::make_tuple(Table{"users"}); } };
template <class T>
concept HasAttributes = requires {
    {T::Attributes()};
};

class AttributeExtensions {
public:
    // The selector applied to the first attribute of T that is a TAttribute (or derives from
    // one), or the empty TValue when T has none.
    template <class TAttribute, class TValue, class T, class Selector>
    static TValue GetAttributeValue(Selector&& valueSelector) {
        if constexpr (HasAttributes<T>) {
            const auto attributes = T::Attributes();
            return FirstOf<TAttribute, TValue>(
                attributes, valueSelector,
                std::make_index_sequence<std::tuple_size_v<decltype(attributes)>>{});
        } else {
            return TValue{};
        }
    }

private:
    template <class TAttribute, class TValue, class Tuple, class Selector, std::size_t... I>
    static TValue FirstOf(const Tuple& attributes, Selector& valueSelector, std::index_sequence<I...>) {
        TValue result{};
        bool found = false;
        (
            [&] {
                using Element = std::remove_cvref_t<std::tuple_element_t<I, Tuple>>;
                if constexpr (std::is_base_of_v<TAttribute, Element> || std::is_same_v<TAttribute, Element>) {
                    if (!found) {
                        found = true;
                        result = valueSelector(static_cast<const TAttribute&>(std::get<I>(attributes)));
                    }
                }
            }(),
            ...);
        return result;
    }
};

}  // namespace Corvane::Framework::Core::Infra
