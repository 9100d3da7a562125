/*
 * Checks a first-in, first-out queue that throws std::out_of_range when Peek or Dequeue finds it
 * empty. Single-threaded tests cover filling from an array, clearing and move-only items. The last
 * test runs two producers against one consumer, all held back by a shared flag so that they start
 * together.
 */
#include "framework/core/Collections/ConcurrentQueue.h"

#include <gtest/gtest.h>

#include <atomic>
#include <memory>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

namespace {

using Corvane::Framework::Core::Collections::ConcurrentQueue;

TEST(ConcurrentQueueTest, InitFromArrayKeepsTheOrder) {
    auto queue = ConcurrentQueue<int>::InitFromArray(std::vector<int>{1, 2, 3});
    EXPECT_EQ(queue.Count(), 3);
    EXPECT_EQ(queue.ToArray(), (std::vector<int>{1, 2, 3}));
    EXPECT_EQ(queue.Peek(), 1);
    EXPECT_EQ(queue.Dequeue(), 1);
    EXPECT_EQ(queue.Dequeue(), 2);
    EXPECT_EQ(queue.Dequeue(), 3);
    EXPECT_EQ(queue.Count(), 0);

    // A null source counts as an empty one. The typed pointer is tried as well as the nullptr
    // literal because the two can select different overloads.
    EXPECT_EQ(ConcurrentQueue<int>::InitFromArray(nullptr).Count(), 0);
    const std::vector<int>* none = nullptr;
    EXPECT_EQ(ConcurrentQueue<int>::InitFromArray(none).Count(), 0);
}

TEST(ConcurrentQueueTest, EmptyQueueRefusesPeekAndDequeueAndStaysUsable) {
    ConcurrentQueue<std::string> queue;
    EXPECT_THROW(queue.Peek(), std::out_of_range);
    EXPECT_THROW(queue.Dequeue(), std::out_of_range);
    queue.Enqueue("a");
    queue.Enqueue("b");
    EXPECT_EQ(queue.ToArray(), (std::vector<std::string>{"a", "b"}));
    queue.Clear();
    EXPECT_THROW(queue.Dequeue(), std::out_of_range);
    queue.Enqueue("c");
    EXPECT_EQ(queue.Dequeue(), "c");
}

TEST(ConcurrentQueueTest, HoldsMoveOnlyItems) {
    ConcurrentQueue<std::unique_ptr<int>> queue;
    queue.Enqueue(std::make_unique<int>(7));
    // A unique_ptr cannot be copied, so this compiles only if Dequeue moves the item out.
    EXPECT_EQ(*queue.Dequeue(), 7);
}

TEST(ConcurrentQueueTest, HandsEveryItemAcrossThreadsInOrder) {
    constexpr int kPerProducer = 50000;
    ConcurrentQueue<int> queue;
    std::atomic<bool> go{false};
    // Two producers tag their items (even, odd); the consumer sees each producer's items in order.
    auto produce = [&](int tag) {
        while (!go.load()) {
        }
        for (int i = 0; i < kPerProducer; ++i) {
            // Tag 0 yields 0, 2, 4 up to 99998 and tag 1 yields 1, 3, 5 up to 99999, so item % 2
            // tells the consumer which producer sent an item.
            queue.Enqueue(i * 2 + tag);
        }
    };
    std::vector<int> next = {0, 1};
    int received = 0;
    std::jthread consumer([&] {
        while (!go.load()) {
        }
        while (received < 2 * kPerProducer) {
            try {
                int item = queue.Dequeue();
                int tag = item % 2;
                if (item != next[static_cast<std::size_t>(tag)]) {
                    ADD_FAILURE() << "out of order: " << item;
                    return;
                }
                // Items of one producer are two apart. A skipped, repeated or swapped item
                // therefore differs from the expected one, however the two producers interleave.
                next[static_cast<std::size_t>(tag)] += 2;
                ++received;
            } catch (const std::out_of_range&) {
                std::this_thread::yield();  // empty for now: the producers are behind
            }
        }
    });
    std::jthread even(produce, 0);
    std::jthread odd(produce, 1);
    go = true;
    even.join();
    odd.join();
    // received is a plain int written by the consumer thread, so it may be read only after this
    // join.
    consumer.join();
    EXPECT_EQ(received, 2 * kPerProducer);
    EXPECT_EQ(queue.Count(), 0);
}

}  // namespace
