/*
 * Exercises three base helpers: hex conversion in both directions, a guard that runs a callable
 * when its scope ends, and a debug check that aborts with its condition and message. The tests
 * share no state, and the last one is built only while NDEBUG is undefined.
 */
#include <gtest/gtest.h>

#include <optional>
#include <stdexcept>
#include <string>

#include "base/Assert.h"
#include "base/Hex.h"
#include "base/ScopeGuard.h"

namespace {

TEST(HexTest, DecodeTable) {
    struct Case {
        std::string text;
        std::optional<std::string> bytes;
    };
    // The explicit length 3 keeps the leading zero byte, which a plain literal would end at.
    const Case cases[] = {
        {"", std::string()},
        {"00ff7F", std::string("\x00\xff\x7f", 3)},
        {"DeadBeef", std::string("\xde\xad\xbe\xef")},
        {"abc", std::nullopt},  // odd length
        {"0g", std::nullopt},   // not a digit
        {"-1", std::nullopt},
        {" 1", std::nullopt},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(Base::HexDecode(c.text), c.bytes) << '"' << c.text << '"';
    }
}

TEST(HexTest, DecodeReadsBackWhatTheEncoderWrote) {
    std::string all;
    // An int counter, because an 8-bit one could never reach 256 and the loop would not end.
    for (int b = 0; b < 256; ++b) {
        all.push_back(static_cast<char>(b));
    }
    EXPECT_EQ(Base::HexDecode(Base::HexLower(all)), all);
}

TEST(ScopeGuardTest, RunsOnEveryExitUnlessDismissed) {
    int runs = 0;
    {
        Base::ScopeGuard g([&] { ++runs; });
    }
    EXPECT_EQ(runs, 1);
    try {
        Base::ScopeGuard g([&] { ++runs; });
        throw std::runtime_error("leave");
    } catch (const std::runtime_error&) {
    }
    EXPECT_EQ(runs, 2);
    {
        Base::ScopeGuard g([&] { ++runs; });
        g.Dismiss();
    }
    EXPECT_EQ(runs, 2);
    {
        Base::ScopeGuard a([&] { ++runs; });
        Base::ScopeGuard b(std::move(a));  // the moved-from guard no longer runs
    }
    EXPECT_EQ(runs, 3);
}

#ifndef NDEBUG
TEST(DebugAssertDeathTest, FailedCheckNamesTheRuleAndAborts) {
    const int* owner = nullptr;
    // The expected text is a regular expression, hence the escaped parentheses.
    EXPECT_DEATH(BASE_DEBUG_ASSERT(owner != nullptr, "a view must not outlive its owner"),
                 "check failed: owner != nullptr \\(a view must not outlive its owner\\)");
    BASE_DEBUG_ASSERT(owner == nullptr, "holds");
}
#endif

}  // namespace
