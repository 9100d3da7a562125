#pragma once

#include <initializer_list>
#include <span>

#include "ecs/Matcher.h"

// The compound-matcher factories of a context's matcher class, and the single-component matcher
// built for each cached slot. Every matcher gets the context's names for its text form.
template <class Lookup>
class ContextMatchers {
public:
    static Ecs::Matcher AllOf(std::span<const int> indices) { return Named(Ecs::AllOf(indices)); }
    static Ecs::Matcher AllOf(std::initializer_list<int> indices) { return Named(Ecs::AllOf(indices)); }
    static Ecs::Matcher AllOf(std::span<const Ecs::Matcher> matchers) { return Named(Ecs::AllOf(matchers)); }
    static Ecs::Matcher AllOf(std::initializer_list<Ecs::Matcher> matchers) {
        return Named(Ecs::AllOf(matchers));
    }
    static Ecs::Matcher AnyOf(std::span<const int> indices) { return Named(Ecs::AnyOf(indices)); }
    static Ecs::Matcher AnyOf(std::initializer_list<int> indices) { return Named(Ecs::AnyOf(indices)); }
    static Ecs::Matcher AnyOf(std::span<const Ecs::Matcher> matchers) { return Named(Ecs::AnyOf(matchers)); }
    static Ecs::Matcher AnyOf(std::initializer_list<Ecs::Matcher> matchers) {
        return Named(Ecs::AnyOf(matchers));
    }

protected:
    static Ecs::Matcher Single(int index) { return Named(Ecs::AllOf({index})); }

private:
    static Ecs::Matcher Named(Ecs::Matcher m) {
        m.componentNames(Lookup::componentNames());
        return m;
    }
};
