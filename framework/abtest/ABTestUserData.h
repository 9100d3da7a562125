#pragma once

#include <memory>
#include <optional>

#include "framework/abtest/ABTestInstanceData.h"
#include "framework/abtest/ABTestInstanceHistoryData.h"

namespace Corvane::Framework::Services::ABTest {

// The user's current test and the tests the user left; not persisted as a whole.
class ABTestUserData {
public:
    std::shared_ptr<ABTestInstanceData> currentInstance;
    std::optional<ABTestInstanceHistoryData::List> historyData;
};

}  // namespace Corvane::Framework::Services::ABTest
