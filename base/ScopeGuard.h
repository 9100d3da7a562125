#pragma once

#include <exception>
#include <type_traits>
#include <utility>

namespace Base {

// Runs a callable when the scope ends, however it ends, unless dismissed first.
//   auto restore = Base::ScopeGuard([&] { busy = false; });
template <class F>
class ScopeGuard {
public:
    explicit ScopeGuard(F f) noexcept(std::is_nothrow_move_constructible_v<F>) : f_(std::move(f)) {}
    ScopeGuard(ScopeGuard&& other) noexcept(std::is_nothrow_move_constructible_v<F>)
        : f_(std::move(other.f_)), active_(std::exchange(other.active_, false)) {}
    ScopeGuard(const ScopeGuard&) = delete;
    ScopeGuard& operator=(const ScopeGuard&) = delete;
    ScopeGuard& operator=(ScopeGuard&&) = delete;
    ~ScopeGuard() {
        if (active_) {
            f_();
        }
    }

    // The callable will not run.
    void Dismiss() noexcept { active_ = false; }

private:
    F f_;
    bool active_ = true;
};

template <class F>
ScopeGuard(F) -> ScopeGuard<F>;

}  // namespace Base
