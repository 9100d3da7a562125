#pragma once

#include <memory>
#include <string>

namespace Corvane::Framework::Services::ABTest {

class ABTestInstanceData;

// The client implementation of one test, found by its slug.
class IABTest {
public:
    virtual ~IABTest() = default;
    virtual const std::string& TestSlug() const = 0;
    // The user's place in the test was confirmed.
    virtual void RegisterSuccessHandler(const std::shared_ptr<ABTestInstanceData>& testInstanceData) = 0;
    // The back end released the user from the test.
    virtual void ExitTestHandler(const std::string& testKey, const std::string& testSlug) = 0;
};

}  // namespace Corvane::Framework::Services::ABTest
