/*
 * Builds matchers from component indices and tests entities against them. Each builder normalises
 * its input to a sorted list without duplicates, stores it in one of three sets, and calls Update
 * to refresh the combined indices and the hash. The member builders work on a copy, so the matcher
 * they are called on stays unchanged.
 */
#include "ecs/Matcher.h"

#include <algorithm>

#include "ecs/EcsException.h"
#include "ecs/Entity.h"

namespace Ecs {

namespace {

// Sorted order makes equal sets equal lists, whatever order the caller used: {3, 1, 3} becomes {1,
// 3}. EntityIndex also relies on it for its binary search of the required indices.
std::vector<int> Distinct(std::span<const int> indices) {
    std::vector<int> v(indices.begin(), indices.end());
    std::sort(v.begin(), v.end());
    v.erase(std::unique(v.begin(), v.end()), v.end());
    return v;
}

std::vector<int> Merge(std::span<const Matcher> matchers) {
    std::vector<int> v;
    v.reserve(matchers.size());
    for (const Matcher& m : matchers) {
        // The count covers all three sets together without duplicates, so a matcher naming one
        // component twice still passes, while an empty one is refused.
        if (m.indices().size() != 1) {
            throw MatcherException("Cannot merge matcher " + m.ToString() + "!\nIt has " +
                                       std::to_string(m.indices().size()) + " indices, not 1.",
                                   "Only single-component matchers can be combined.");
        }
        v.push_back(m.indices()[0]);
    }
    return Distinct(v);
}

// The first matcher that has names supplies them for the whole result; names from later matchers
// are not merged in.
std::span<const std::string> NamesOf(std::span<const Matcher> matchers) {
    for (const Matcher& m : matchers) {
        if (!m.componentNames().empty()) {
            return m.componentNames();
        }
    }
    return {};
}

void HashInto(std::size_t& h, const std::vector<int>& v, std::size_t tag) {
    // The tag goes in even for an empty set, so the same index feeds the hash differently as AllOf
    // than as NoneOf.
    h ^= tag + 0x9e3779b97f4a7c15ULL + (h << 6) + (h >> 2);
    for (int i : v) {
        h ^= static_cast<std::size_t>(i) + 0x9e3779b97f4a7c15ULL + (h << 6) + (h >> 2);
    }
}

void AppendIndices(std::string& out, const char* prefix, const std::vector<int>& indices,
                   std::span<const std::string> names) {
    out += prefix;
    out += '(';
    for (std::size_t i = 0; i < indices.size(); ++i) {
        if (i > 0) {
            out += ", ";
        }
        const int index = indices[i];
        // An index without a name is printed as a number: with names {"A", "B"}, indices {0, 2}
        // give "(A, 2)" after the prefix.
        if (index >= 0 && static_cast<std::size_t>(index) < names.size()) {
            out += names[static_cast<std::size_t>(index)];
        } else {
            out += std::to_string(index);
        }
    }
    out += ')';
}

}  // namespace

// Must run after any change to the three sets, or the indices and hash would describe the old
// ones. With allOf {1, 3} and noneOf {3, 5}, the combined indices are {1, 3, 5}.
void Matcher::Update() {
    indices_.clear();
    indices_.insert(indices_.end(), allOf_.begin(), allOf_.end());
    indices_.insert(indices_.end(), anyOf_.begin(), anyOf_.end());
    indices_.insert(indices_.end(), noneOf_.begin(), noneOf_.end());
    indices_ = Distinct(indices_);
    std::size_t h = 0;
    HashInto(h, allOf_, 1);
    HashInto(h, anyOf_, 2);
    HashInto(h, noneOf_, 3);
    hash_ = h;
}

Matcher AllOf(std::span<const int> indices) {
    Matcher m;
    m.allOf_ = Distinct(indices);
    m.Update();
    return m;
}

Matcher AnyOf(std::span<const int> indices) {
    Matcher m;
    m.anyOf_ = Distinct(indices);
    m.Update();
    return m;
}

Matcher AllOf(std::span<const Matcher> matchers) {
    Matcher m;
    m.allOf_ = Merge(matchers);
    m.names_ = NamesOf(matchers);
    m.Update();
    return m;
}

Matcher AnyOf(std::span<const Matcher> matchers) {
    Matcher m;
    m.anyOf_ = Merge(matchers);
    m.names_ = NamesOf(matchers);
    m.Update();
    return m;
}

Matcher Matcher::AnyOf(std::initializer_list<int> indices) const {
    return AnyOf(std::span<const int>(indices));
}

Matcher Matcher::AnyOf(std::span<const int> indices) const {
    Matcher m = *this;
    // Replaces an earlier AnyOf set instead of extending it; the other two sets carry over from
    // the copy.
    m.anyOf_ = Distinct(indices);
    m.Update();
    return m;
}

Matcher Matcher::AnyOf(std::initializer_list<Matcher> matchers) const {
    // The merged vector is a temporary that lives to the end of this statement, long enough
    // because the span overload copies the indices.
    Matcher m = AnyOf(std::span<const int>(Merge(matchers)));
    if (m.names_.empty()) {
        m.names_ = NamesOf(matchers);
    }
    return m;
}

Matcher Matcher::NoneOf(std::initializer_list<int> indices) const {
    return NoneOf(std::span<const int>(indices));
}

Matcher Matcher::NoneOf(std::span<const int> indices) const {
    Matcher m = *this;
    m.noneOf_ = Distinct(indices);
    m.Update();
    return m;
}

Matcher Matcher::NoneOf(std::initializer_list<Matcher> matchers) const {
    Matcher m = NoneOf(std::span<const int>(Merge(matchers)));
    // Names already carried over from this matcher win over those of the arguments.
    if (m.names_.empty()) {
        m.names_ = NamesOf(matchers);
    }
    return m;
}

// An empty set imposes no condition, so a matcher with three empty sets matches every entity.
bool Matcher::Matches(const Entity& entity) const {
    return (allOf_.empty() || entity.HasComponents(allOf_)) &&
           (anyOf_.empty() || entity.HasAnyComponent(anyOf_)) &&
           (noneOf_.empty() || !entity.HasAnyComponent(noneOf_));
}

std::string Matcher::ToString() const {
    std::string s;
    if (!allOf_.empty()) {
        AppendIndices(s, "AllOf", allOf_, names_);
    }
    if (!anyOf_.empty()) {
        if (!s.empty()) {
            s += '.';
        }
        AppendIndices(s, "AnyOf", anyOf_, names_);
    }
    if (!noneOf_.empty()) {
        if (!s.empty()) {
            s += '.';
        }
        AppendIndices(s, "NoneOf", noneOf_, names_);
    }
    return s;
}

}  // namespace Ecs
