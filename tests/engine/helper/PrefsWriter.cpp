// The child process of the preference kill test: saves the store at the given path over and over,
// one generation after another, until it is killed (or, as a safety net, after a minute). It writes
// one byte to its standard output when it has read the store and begins to save.
#include <unistd.h>

#include <chrono>
#include <cstdio>

#include "engine/Debug.h"
#include "engine/PreferenceStore.h"
#include "tests/engine/helper/PrefsContent.h"

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: %s <preference file>\n", argv[0]);
        return 2;
    }
    const pid_t parent = getppid();
    Engine::PreferenceStore store(argv[1]);
    std::int32_t generation = store.GetInt("generation", 0);
    if (::write(STDOUT_FILENO, "r", 1) != 1) {
        return 3;
    }
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::minutes(1);
    while (std::chrono::steady_clock::now() < deadline && getppid() == parent) {
        ++generation;
        PrefsContent::Fill(store, generation);
        if (!store.Save()) {
            return 1;
        }
    }
    return 0;
}
