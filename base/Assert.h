#pragma once

// Checks of programmer errors: rules of lifetime and ownership that no caller input can break,
// only a mistake in our own code (a collector outliving its context, a connection outliving its
// owner). In debug builds a failed check prints the condition, the place and the rule, then
// aborts, so the mistake is found where it happens; in release builds (NDEBUG) it compiles to
// nothing and the condition is not evaluated. Never use it for input from files, the network or
// the player: those are handled and reported.
//
//   BASE_DEBUG_ASSERT(context_ != nullptr, "a collector must not outlive its context");

namespace Base::detail {
[[noreturn]] void DebugAssertFailed(const char* condition, const char* rule, const char* file, int line,
                                    const char* function) noexcept;
}  // namespace Base::detail

#ifdef NDEBUG
#define BASE_DEBUG_ASSERT(condition, rule) ((void)0)
#else
#define BASE_DEBUG_ASSERT(condition, rule) \
    ((condition) ? (void)0                 \
                 : ::Base::detail::DebugAssertFailed(#condition, rule, __FILE__, __LINE__, __func__))
#endif
