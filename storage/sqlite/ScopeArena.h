#pragma once

#include <cstddef>
#include <memory_resource>
#include <new>
#include <utility>

namespace Corvane::Framework::Services::SQLite {

// Owns the scopes and expressions a builder hands out, so every reference the fluent chain
// returns stays valid for as long as the builder lives. Nothing is freed before that. Objects
// live in an inline buffer first, so a typical query allocates none of them on the heap.
class ScopeArena {
public:
    ScopeArena() : resource_(buffer_, sizeof buffer_) {}
    ~ScopeArena() {
        // Newest first, the reverse of their making.
        for (Node* n = head_; n;) {
            Node* next = n->next;
            n->destroy(n);
            n = next;
        }
    }
    ScopeArena(const ScopeArena&) = delete;
    ScopeArena& operator=(const ScopeArena&) = delete;

    template <class S, class... A>
    S& Make(A&&... args) {
        void* memory = resource_.allocate(sizeof(Holder<S>), alignof(Holder<S>));
        Holder<S>* holder;
        try {
            holder = ::new (memory) Holder<S>(std::forward<A>(args)...);
        } catch (...) {
            resource_.deallocate(memory, sizeof(Holder<S>), alignof(Holder<S>));
            throw;
        }
        holder->next = head_;
        holder->destroy = [](Node* n) { static_cast<Holder<S>*>(n)->~Holder<S>(); };
        head_ = holder;
        return holder->object;
    }

private:
    struct Node {
        Node* next = nullptr;
        void (*destroy)(Node*) = nullptr;
    };
    template <class S>
    struct Holder final : Node {
        template <class... A>
        explicit Holder(A&&... args) : object(std::forward<A>(args)...) {}
        S object;
    };

    alignas(std::max_align_t) std::byte buffer_[1024];
    std::pmr::monotonic_buffer_resource resource_;
    Node* head_ = nullptr;
};

}  // namespace Corvane::Framework::Services::SQLite
