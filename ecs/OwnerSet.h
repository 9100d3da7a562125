#pragma once

#include <cstdint>
#include <cstring>

namespace Ecs {

// A set of owners, such as those that retain an entity. The first two live inline; more go to a
// heap array that is kept (and reused) for the life of the set.
class OwnerSet {
public:
    OwnerSet() = default;
    ~OwnerSet() { delete[] more_; }
    OwnerSet(const OwnerSet&) = delete;
    OwnerSet& operator=(const OwnerSet&) = delete;

    int size() const { return static_cast<int>(count_); }
    bool empty() const { return count_ == 0; }

    bool Contains(const void* owner) const { return Find(owner) >= 0; }

    // False when the owner is already in the set.
    [[nodiscard]] bool Add(const void* owner) {
        if (Find(owner) >= 0) {
            return false;
        }
        if (count_ < kInline) {
            inline_[count_] = owner;
        } else {
            const std::uint32_t at = count_ - kInline;
            if (at == capacity_) {
                Grow();
            }
            more_[at] = owner;
        }
        ++count_;
        return true;
    }

    // False when the owner is not in the set.
    [[nodiscard]] bool Remove(const void* owner) {
        const int at = Find(owner);
        if (at < 0) {
            return false;
        }
        --count_;
        const void* last = count_ < kInline ? inline_[count_] : more_[count_ - kInline];
        if (static_cast<std::uint32_t>(at) < count_) {
            Set(static_cast<std::uint32_t>(at), last);
        }
        return true;
    }

private:
    static constexpr std::uint32_t kInline = 2;

    int Find(const void* owner) const {
        const std::uint32_t inlineCount = count_ < kInline ? count_ : kInline;
        for (std::uint32_t i = 0; i < inlineCount; ++i) {
            if (inline_[i] == owner) {
                return static_cast<int>(i);
            }
        }
        for (std::uint32_t i = 0; i + kInline < count_; ++i) {
            if (more_[i] == owner) {
                return static_cast<int>(kInline + i);
            }
        }
        return -1;
    }
    void Set(std::uint32_t at, const void* owner) {
        if (at < kInline) {
            inline_[at] = owner;
        } else {
            more_[at - kInline] = owner;
        }
    }
    void Grow() {
        const std::uint32_t capacity = capacity_ == 0 ? 6 : capacity_ * 2;
        const void** more = new const void*[capacity];
        if (capacity_ > 0) {
            std::memcpy(more, more_, capacity_ * sizeof(const void*));
        }
        delete[] more_;
        more_ = more;
        capacity_ = capacity;
    }

    const void* inline_[kInline] = {};
    const void** more_ = nullptr;
    std::uint32_t count_ = 0;
    std::uint32_t capacity_ = 0;
};

}  // namespace Ecs
