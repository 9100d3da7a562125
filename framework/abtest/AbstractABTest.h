#pragma once

#include <string>
#include <utility>

#include "framework/abtest/IABTest.h"

namespace Corvane::Framework::Services::ABTest {

// The base of client implementations: keeps the slug.
class AbstractABTest : public IABTest {
public:
    const std::string& TestSlug() const override { return testSlug_; }

protected:
    AbstractABTest() = default;
    explicit AbstractABTest(std::string testSlug) : testSlug_(std::move(testSlug)) {}

private:
    std::string testSlug_;
};

}  // namespace Corvane::Framework::Services::ABTest
