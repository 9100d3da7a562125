/*
 * Keeps entries in a vector, which fixes the enumeration order, next to a hash index that maps a
 * key to its position in that vector. Lookups go through the index and then into the vector; new
 * keys enter through the private emplace_back, which updates both. The two must agree after each
 * change: every entry has one index element holding its current position.
 */
#pragma once

#include <cstddef>
#include <functional>
#include <stdexcept>
#include <unordered_map>
#include <utility>
#include <vector>

namespace Base {

// A map that enumerates in insertion order. Lookups are hashed; erasing keeps the
// order of the remaining entries.
template <class K, class V, class Hash = std::hash<K>, class Eq = std::equal_to<K>>
class OrderedMap {
public:
    using value_type = std::pair<K, V>;
    using iterator = typename std::vector<value_type>::iterator;
    using const_iterator = typename std::vector<value_type>::const_iterator;

    OrderedMap() = default;
    OrderedMap(std::initializer_list<value_type> init) {
        for (auto& e : init) {
            // Going through insert_or_assign makes a repeated key keep its first position and take
            // its last value: {a:1, b:2, a:3} becomes a:3, b:2.
            insert_or_assign(e.first, e.second);
        }
    }

    // Iterators are plain vector iterators, so inserting or erasing can invalidate them. They also
    // expose the key as mutable; changing it here would leave the index filed under the old key.
    iterator begin() { return entries_.begin(); }
    iterator end() { return entries_.end(); }
    const_iterator begin() const { return entries_.begin(); }
    const_iterator end() const { return entries_.end(); }

    std::size_t size() const { return entries_.size(); }
    bool empty() const { return entries_.empty(); }
    void clear() {
        entries_.clear();
        index_.clear();
    }
    void reserve(std::size_t n) {
        entries_.reserve(n);
        index_.reserve(n);
    }

    bool contains(const K& key) const { return index_.find(key) != index_.end(); }

    iterator find(const K& key) {
        auto it = index_.find(key);
        return it == index_.end() ? entries_.end()
                                  : entries_.begin() + static_cast<std::ptrdiff_t>(it->second);
    }
    const_iterator find(const K& key) const {
        auto it = index_.find(key);
        return it == index_.end() ? entries_.end()
                                  : entries_.begin() + static_cast<std::ptrdiff_t>(it->second);
    }

    // Returns null for an absent key. The pointer goes into the vector, so do not hold it across
    // an insert or erase.
    V* get(const K& key) {
        auto it = index_.find(key);
        return it == index_.end() ? nullptr : &entries_[it->second].second;
    }
    const V* get(const K& key) const {
        auto it = index_.find(key);
        return it == index_.end() ? nullptr : &entries_[it->second].second;
    }

    V& at(const K& key) {
        V* v = get(key);
        if (!v) {
            throw std::out_of_range("OrderedMap::at: key not found");
        }
        return *v;
    }
    const V& at(const K& key) const {
        const V* v = get(key);
        if (!v) {
            throw std::out_of_range("OrderedMap::at: key not found");
        }
        return *v;
    }

    // Appends a default value for an absent key.
    V& operator[](const K& key) {
        if (V* v = get(key)) {
            return *v;
        }
        return emplace_back(key, V{});
    }

    // Inserts at the end when absent; returns false (and keeps the value) when present.
    bool insert(const K& key, V value) {
        if (contains(key)) {
            return false;
        }
        emplace_back(key, std::move(value));
        return true;
    }

    // Replaces the value in place (keeping the position) or appends.
    void insert_or_assign(const K& key, V value) {
        if (V* v = get(key)) {
            *v = std::move(value);
        } else {
            emplace_back(key, std::move(value));
        }
    }

    // Costs time linear in the entries behind the erased one, because their positions shift.
    bool erase(const K& key) {
        auto it = index_.find(key);
        if (it == index_.end()) {
            return false;
        }
        std::size_t pos = it->second;
        index_.erase(it);
        entries_.erase(entries_.begin() + static_cast<std::ptrdiff_t>(pos));
        // Everything behind the gap moved down by one, so its index must follow. Erasing b from a,
        // b, c (0, 1, 2) leaves c at 1.
        for (std::size_t i = pos; i < entries_.size(); ++i) {
            index_[entries_[i].first] = i;
        }
        return true;
    }

    std::vector<K> keys() const {
        std::vector<K> out;
        out.reserve(entries_.size());
        for (auto& e : entries_) {
            out.push_back(e.first);
        }
        return out;
    }

    // Order counts: the same pairs inserted in a different order compare unequal.
    bool operator==(const OrderedMap& other) const { return entries_ == other.entries_; }

private:
    // The key must be absent: index_.emplace would keep the old position while the vector gained a
    // second entry.
    V& emplace_back(const K& key, V value) {
        // The size before the append is the position the new entry will get.
        index_.emplace(key, entries_.size());
        entries_.emplace_back(key, std::move(value));
        return entries_.back().second;
    }

    std::vector<value_type> entries_;
    std::unordered_map<K, std::size_t, Hash, Eq> index_;
};

}  // namespace Base
