/*
 * Holds a mutex-guarded list of named callbacks and runs a snapshot of it on request.
 */
#include "base/Reset.h"

#include <mutex>
#include <utility>
#include <vector>

namespace Base {

namespace {
struct Hooks {
    std::mutex mutex;
    std::vector<std::pair<std::string, std::function<void()>>> list;
};
Hooks& TheHooks() {
    // Built on first use, so static initialisers elsewhere can register early.
    static Hooks hooks;
    return hooks;
}
}  // namespace

bool RegisterReset(std::string name, std::function<void()> reset) {
    auto& h = TheHooks();
    std::lock_guard lock(h.mutex);
    for (auto& [n, fn] : h.list) {
        if (n == name) {
            // Re-registering a name keeps its place in the order.
            fn = std::move(reset);
            return true;
        }
    }
    h.list.emplace_back(std::move(name), std::move(reset));
    return true;
}

void ResetAllSingletons() {
    std::vector<std::function<void()>> copy;
    {
        auto& h = TheHooks();
        std::lock_guard lock(h.mutex);
        for (auto& e : h.list) {
            copy.push_back(e.second);
        }
    }
    // The lock is released by now, so a hook may call RegisterReset.
    for (auto& fn : copy) {
        fn();
    }
}

}  // namespace Base
