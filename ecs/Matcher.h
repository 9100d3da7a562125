#pragma once

#include <cstddef>
#include <initializer_list>
#include <span>
#include <string>
#include <vector>

namespace Ecs {

class Entity;
struct TriggerOnEvent;

enum class GroupEvent { Added, Removed, AddedOrRemoved };

// Selects entities by their component indices: all of one set, at least one of another, none of a
// third. Each set is kept sorted and without repeats; two matchers are equal when their three sets
// are. The component names are used only for the text form; the matcher refers to them, so they
// must outlive it (the lookup tables of a context live for the process).
class Matcher {
public:
    Matcher() = default;

    const std::vector<int>& allOfIndices() const { return allOf_; }
    const std::vector<int>& anyOfIndices() const { return anyOf_; }
    const std::vector<int>& noneOfIndices() const { return noneOf_; }
    // Every index the matcher looks at, sorted.
    const std::vector<int>& indices() const { return indices_; }

    std::span<const std::string> componentNames() const { return names_; }
    void componentNames(std::span<const std::string> names) { names_ = names; }

    // Refinements: a copy that also requires one of the given components, or none of them.
    Matcher AnyOf(std::initializer_list<int> indices) const;
    Matcher AnyOf(std::span<const int> indices) const;
    Matcher AnyOf(std::initializer_list<Matcher> matchers) const;
    Matcher NoneOf(std::initializer_list<int> indices) const;
    Matcher NoneOf(std::span<const int> indices) const;
    Matcher NoneOf(std::initializer_list<Matcher> matchers) const;

    bool Matches(const Entity& entity) const;

    TriggerOnEvent Added() const;
    TriggerOnEvent Removed() const;
    TriggerOnEvent AddedOrRemoved() const;

    std::size_t Hash() const { return hash_; }
    bool operator==(const Matcher& other) const {
        return hash_ == other.hash_ && allOf_ == other.allOf_ && anyOf_ == other.anyOf_ &&
               noneOf_ == other.noneOf_;
    }

    // "AllOf(Position, View).AnyOf(Block, Tile).NoneOf(Destroyed)"; an index without a name is
    // written as its number.
    std::string ToString() const;

    struct Hasher {
        std::size_t operator()(const Matcher& m) const { return m.Hash(); }
    };

private:
    friend Matcher AllOf(std::span<const int> indices);
    friend Matcher AnyOf(std::span<const int> indices);
    friend Matcher AllOf(std::span<const Matcher> matchers);
    friend Matcher AnyOf(std::span<const Matcher> matchers);

    void Update();

    std::vector<int> allOf_;
    std::vector<int> anyOf_;
    std::vector<int> noneOf_;
    std::vector<int> indices_;
    std::span<const std::string> names_;
    std::size_t hash_ = 0;
};

// A matcher and the group event on which a collector records an entity.
struct TriggerOnEvent {
    Matcher matcher;
    GroupEvent groupEvent;
};

inline TriggerOnEvent Matcher::Added() const {
    return {*this, GroupEvent::Added};
}
inline TriggerOnEvent Matcher::Removed() const {
    return {*this, GroupEvent::Removed};
}
inline TriggerOnEvent Matcher::AddedOrRemoved() const {
    return {*this, GroupEvent::AddedOrRemoved};
}

// An all-of or any-of matcher over component indices.
Matcher AllOf(std::span<const int> indices);
Matcher AnyOf(std::span<const int> indices);
inline Matcher AllOf(std::initializer_list<int> indices) {
    return AllOf(std::span<const int>(indices));
}
inline Matcher AnyOf(std::initializer_list<int> indices) {
    return AnyOf(std::span<const int>(indices));
}

// An all-of or any-of matcher over the indices of single-component matchers taken together; it
// takes its component names from the first of them that has names. Fails with MatcherException
// when a given matcher looks at more or fewer than one index.
Matcher AllOf(std::span<const Matcher> matchers);
Matcher AnyOf(std::span<const Matcher> matchers);
inline Matcher AllOf(std::initializer_list<Matcher> matchers) {
    return AllOf(std::span<const Matcher>(matchers));
}
inline Matcher AnyOf(std::initializer_list<Matcher> matchers) {
    return AnyOf(std::span<const Matcher>(matchers));
}

}  // namespace Ecs
