/*
 * Gives a test its own temporary folder and resets the singletons around it.
 */
#include "tests/support/TestSupport.h"

#include <cstdlib>
#include <random>

#include "base/Reset.h"

namespace TestSupport {

TempDir::TempDir() {
    std::random_device rd;
    auto base = std::filesystem::temp_directory_path();
    for (int attempt = 0; attempt < 100; ++attempt) {
        auto candidate = base / ("tessara-test-" + std::to_string(rd()) + std::to_string(rd()));
        std::error_code ec;
        // False means either a name already taken or an error; both lead to another random name,
        // up to 100 times.
        if (std::filesystem::create_directory(candidate, ec)) {
            path_ = candidate;
            return;
        }
    }
    throw std::runtime_error("cannot create a temporary folder");
}

TempDir::~TempDir() {
    // The error_code overload keeps a failed removal from throwing out of the destructor.
    std::error_code ec;
    std::filesystem::remove_all(path_, ec);
}

void SingletonTest::SetUp() {
    Base::ResetAllSingletons();
}
void SingletonTest::TearDown() {
    Base::ResetAllSingletons();
}

}  // namespace TestSupport
