#pragma once

#include <cstddef>
#include <cstdint>
#include <deque>
#include <mutex>
#include <optional>
#include <ranges>
#include <stdexcept>
#include <utility>
#include <vector>

namespace Corvane::Framework::Core::Collections {

// A first-in first-out queue for handing work between threads. Each operation takes the lock
// for itself alone, so a compound step (Count, then Dequeue) needs the caller's own
// coordination.
template <class T>
class ConcurrentQueue {
public:
    ConcurrentQueue() = default;
    ConcurrentQueue(const ConcurrentQueue&) = delete;
    ConcurrentQueue& operator=(const ConcurrentQueue&) = delete;

    // A new queue holding the items in order; a null sequence gives an empty queue.
    template <std::ranges::input_range Range>
    static ConcurrentQueue InitFromArray(const Range& items) {
        return ConcurrentQueue(std::deque<T>(std::ranges::begin(items), std::ranges::end(items)));
    }
    static ConcurrentQueue InitFromArray(std::initializer_list<T> items) {
        return ConcurrentQueue(std::deque<T>(items));
    }
    static ConcurrentQueue InitFromArray(const std::vector<T>* items) {
        return items ? InitFromArray(*items) : ConcurrentQueue();
    }
    static ConcurrentQueue InitFromArray(std::nullptr_t) { return ConcurrentQueue(); }

    std::int32_t Count() const {
        std::lock_guard lock(_syncLock);
        return static_cast<std::int32_t>(_queue.size());
    }

    void Enqueue(T item) {
        std::lock_guard lock(_syncLock);
        _queue.push_back(std::move(item));
    }

    // The oldest item, left in place. Throws std::out_of_range when the queue is empty.
    T Peek() const {
        std::optional<T> item;
        {
            std::lock_guard lock(_syncLock);
            if (!_queue.empty()) {
                item.emplace(_queue.front());
            }
        }
        if (!item) {
            ThrowEmpty();
        }
        return std::move(*item);
    }

    // Takes out the oldest item. Throws std::out_of_range when the queue is empty.
    T Dequeue() {
        std::optional<T> item;
        {
            std::lock_guard lock(_syncLock);
            if (!_queue.empty()) {
                item.emplace(std::move(_queue.front()));
                _queue.pop_front();
            }
        }
        if (!item) {
            ThrowEmpty();
        }
        return std::move(*item);
    }

    void Clear() {
        std::lock_guard lock(_syncLock);
        _queue.clear();
    }

    // The items from oldest to newest.
    std::vector<T> ToArray() const {
        std::lock_guard lock(_syncLock);
        return std::vector<T>(_queue.begin(), _queue.end());
    }

private:
    explicit ConcurrentQueue(std::deque<T> items) : _queue(std::move(items)) {}

    [[noreturn]] static void ThrowEmpty() { throw std::out_of_range("the queue is empty"); }

    mutable std::mutex _syncLock;
    std::deque<T> _queue;
};

}  // namespace Corvane::Framework::Core::Collections
