#pragma once

#include <memory>
#include <utility>

namespace Corvane::Framework::Services::ABTest {

class ABTestInstanceData;

// The argument of the A/B test service's register-success and exit-test events: the user's place
// in the test.
class ABTestEventArgs {
public:
    explicit ABTestEventArgs(std::shared_ptr<ABTestInstanceData> instanceData)
        : instanceData_(std::move(instanceData)) {}

    const std::shared_ptr<ABTestInstanceData>& InstanceData() const { return instanceData_; }

private:
    std::shared_ptr<ABTestInstanceData> instanceData_;
};

}  // namespace Corvane::Framework::Services::ABTest
