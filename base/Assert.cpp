/*
 * Prints a failed debug check to stderr as one line, flushes it, then aborts, so control never
 * returns to the caller.
 */
#include "base/Assert.h"

#include <cstdio>
#include <cstdlib>

namespace Base::detail {

void DebugAssertFailed(const char* condition, const char* rule, const char* file, int line,
                       const char* function) noexcept {
    std::fprintf(stderr, "%s:%d: %s: check failed: %s (%s)\n", file, line, function, condition, rule);
    std::fflush(stderr);
    std::abort();
}

}  // namespace Base::detail
