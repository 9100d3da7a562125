#pragma once

#include <array>
#include <cstddef>
#include <string_view>

// The rule that numbers the components of a context, checked at compile time over its catalogue.
//
// Within a context every component class has a fixed index: its position, counted from 0, in the
// alphabetical order of the class names compared without regard to case, each name taken with its
// "Component" suffix where the class has one (command classes, whose names end in "Command", have
// none). The lookup name is the class name without that suffix; the lower name is the lookup name
// with its first letter in lower case.
class ComponentOrder {
public:
    static constexpr char Fold(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; }

    // Negative, zero or positive as a sorts before, with or after b.
    static constexpr int Compare(std::string_view a, std::string_view b) {
        const std::size_t n = a.size() < b.size() ? a.size() : b.size();
        for (std::size_t i = 0; i < n; ++i) {
            const char x = Fold(a[i]);
            const char y = Fold(b[i]);
            if (x != y) {
                return x < y ? -1 : 1;
            }
        }
        return a.size() == b.size() ? 0 : (a.size() < b.size() ? -1 : 1);
    }

    // The first row that does not sort strictly after the row before it (a repeat counts), or -1.
    template <std::size_t N>
    static constexpr int FirstOutOfOrder(const std::array<std::string_view, N>& classNames) {
        for (std::size_t i = 1; i < N; ++i) {
            if (Compare(classNames[i - 1], classNames[i]) >= 0) {
                return static_cast<int>(i);
            }
        }
        return -1;
    }

    static constexpr bool IsLookupNameOf(std::string_view name, std::string_view className) {
        constexpr std::string_view kCommand = "Command";
        constexpr std::string_view kComponent = "Component";
        if (className.ends_with(kCommand)) {
            return name == className;
        }
        return className.ends_with(kComponent) &&
               name == className.substr(0, className.size() - kComponent.size());
    }

    static constexpr bool IsLowerNameOf(std::string_view lower, std::string_view name) {
        return !name.empty() && lower.size() == name.size() && lower[0] == Fold(name[0]) &&
               lower.substr(1) == name.substr(1);
    }

    // The first row whose lookup name or lower name does not follow from its class name, or -1.
    template <std::size_t N>
    static constexpr int FirstMisnamed(const std::array<std::string_view, N>& names,
                                       const std::array<std::string_view, N>& lowerNames,
                                       const std::array<std::string_view, N>& classNames) {
        for (std::size_t i = 0; i < N; ++i) {
            if (!IsLookupNameOf(names[i], classNames[i]) || !IsLowerNameOf(lowerNames[i], names[i])) {
                return static_cast<int>(i);
            }
        }
        return -1;
    }
};

// Instantiated with the offending row, so that a failed check names it: the compiler reports
// "In instantiation of 'struct ComponentRowOutOfOrder<5>'", 5 being the row counted from 0.
template <int Row>
struct ComponentRowOutOfOrder {
    static_assert(Row < 0,
                  "component classes must be listed in case-insensitive order of their class names, "
                  "each class once");
    static constexpr bool ok = true;
};
template <int Row>
struct ComponentRowMisnamed {
    static_assert(Row < 0,
                  "a lookup name is its class name without \"Component\" (a command keeps its whole "
                  "name), and its lower name the same with a lower-case first letter");
    static constexpr bool ok = true;
};

#define TS_CATALOGUE_NAME(Name, name, Class, KIND, UNIQ, SHARE) std::string_view(#Name),
#define TS_CATALOGUE_LOWER_NAME(Name, name, Class, KIND, UNIQ, SHARE) std::string_view(#name),
#define TS_CATALOGUE_CLASS_NAME(Name, name, Class, KIND, UNIQ, SHARE) std::string_view(#Class),
#define TS_CATALOGUE_COUNT(Name, name, Class, KIND, UNIQ, SHARE) +1

// One column of a catalogue as an array of texts.
#define TS_CATALOGUE_COLUMN(CATALOGUE, COLUMN)                      \
    std::array<std::string_view, 0 CATALOGUE(TS_CATALOGUE_COUNT)> { \
        CATALOGUE(COLUMN)                                           \
    }

// Checks a catalogue against the index rule; a catalogue that breaks it does not compile.
// Usable at namespace and at class scope.
#define TS_CHECK_CATALOGUE(CATALOGUE)                                                 \
    static_assert(ComponentRowOutOfOrder<ComponentOrder::FirstOutOfOrder(             \
                      TS_CATALOGUE_COLUMN(CATALOGUE, TS_CATALOGUE_CLASS_NAME))>::ok); \
    static_assert(ComponentRowMisnamed<ComponentOrder::FirstMisnamed(                 \
                      TS_CATALOGUE_COLUMN(CATALOGUE, TS_CATALOGUE_NAME),              \
                      TS_CATALOGUE_COLUMN(CATALOGUE, TS_CATALOGUE_LOWER_NAME),        \
                      TS_CATALOGUE_COLUMN(CATALOGUE, TS_CATALOGUE_CLASS_NAME))>::ok)
