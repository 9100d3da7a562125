#pragma once

#include <cstddef>
#include <iterator>
#include <memory>
#include <vector>

namespace Ecs {

class Entity;

// The entities of a group, context or index as they were when the list was asked for. The list
// never changes, so its holder may change components, create and destroy entities while walking it.
class EntityList {
public:
    using const_iterator = std::vector<Entity*>::const_iterator;

    EntityList() = default;
    explicit EntityList(std::shared_ptr<const std::vector<Entity*>> items) : items_(std::move(items)) {}

    std::size_t size() const { return items_ ? items_->size() : 0; }
    bool empty() const { return size() == 0; }
    Entity* operator[](std::size_t i) const { return (*items_)[i]; }
    const_iterator begin() const { return items_ ? items_->begin() : Empty().begin(); }
    const_iterator end() const { return items_ ? items_->end() : Empty().end(); }
    std::vector<Entity*> ToVector() const { return std::vector<Entity*>(begin(), end()); }

private:
    static const std::vector<Entity*>& Empty() {
        static const std::vector<Entity*> empty;
        return empty;
    }
    std::shared_ptr<const std::vector<Entity*>> items_;
};

// An EntityList seen through the entity class of its context.
template <class TEntity>
class EntityListOf {
public:
    class const_iterator {
    public:
        using iterator_category = std::random_access_iterator_tag;
        using value_type = TEntity*;
        using difference_type = std::ptrdiff_t;
        using pointer = TEntity* const*;
        using reference = TEntity*;

        const_iterator() = default;
        explicit const_iterator(EntityList::const_iterator it) : it_(it) {}
        TEntity* operator*() const { return static_cast<TEntity*>(*it_); }
        TEntity* operator[](difference_type n) const { return static_cast<TEntity*>(it_[n]); }
        const_iterator& operator++() {
            ++it_;
            return *this;
        }
        const_iterator operator++(int) { return const_iterator(it_++); }
        const_iterator& operator--() {
            --it_;
            return *this;
        }
        const_iterator operator--(int) { return const_iterator(it_--); }
        const_iterator& operator+=(difference_type n) {
            it_ += n;
            return *this;
        }
        const_iterator& operator-=(difference_type n) {
            it_ -= n;
            return *this;
        }
        friend const_iterator operator+(const_iterator a, difference_type n) { return a += n; }
        friend const_iterator operator+(difference_type n, const_iterator a) { return a += n; }
        friend const_iterator operator-(const_iterator a, difference_type n) { return a -= n; }
        friend difference_type operator-(const const_iterator& a, const const_iterator& b) {
            return a.it_ - b.it_;
        }
        friend bool operator==(const const_iterator& a, const const_iterator& b) = default;
        friend auto operator<=>(const const_iterator& a, const const_iterator& b) = default;

    private:
        EntityList::const_iterator it_;
    };

    EntityListOf() = default;
    explicit EntityListOf(EntityList list) : list_(std::move(list)) {}

    std::size_t size() const { return list_.size(); }
    bool empty() const { return list_.empty(); }
    TEntity* operator[](std::size_t i) const { return static_cast<TEntity*>(list_[i]); }
    const_iterator begin() const { return const_iterator(list_.begin()); }
    const_iterator end() const { return const_iterator(list_.end()); }
    const EntityList& untyped() const { return list_; }
    std::vector<TEntity*> ToVector() const { return std::vector<TEntity*>(begin(), end()); }

private:
    EntityList list_;
};

// Hands out EntityLists of a changing vector of entities. The copy is made again only after the
// vector changed, and reuses its storage when no list handed out earlier is still held.
class EntitySnapshot {
public:
    void Invalidate() { valid_ = false; }

    EntityList Get(const std::vector<Entity*>& live) {
        return GetFilled([&live](std::vector<Entity*>& items) { items.assign(live.begin(), live.end()); });
    }

    // The same, with the copy made by fill(items), which finds items empty.
    template <class Fill>
    EntityList GetFilled(Fill&& fill) {
        if (!valid_) {
            if (!items_ || items_.use_count() > 1) {
                items_ = std::make_shared<std::vector<Entity*>>();
            }
            items_->clear();
            fill(*items_);
            valid_ = true;
        }
        return EntityList(items_);
    }

private:
    std::shared_ptr<std::vector<Entity*>> items_;
    bool valid_ = false;
};

}  // namespace Ecs
