#pragma once

namespace Corvane::Framework::Services::ABTest {

// Which offered tests the service accepts.
enum class TestImplPolicy {
    // Any offered test.
    Weak = 0,
    // Only a test whose slug has a client implementation.
    Strict = 1,
};

}  // namespace Corvane::Framework::Services::ABTest
