#pragma once

#include <functional>

namespace Corvane::Framework::Services::Compliance {

class ComplianceServiceConsts {
public:
    // The application's deletion of its local data, asked for by the player.
    using DeleteDataFromDevice = std::function<void()>;
};

}  // namespace Corvane::Framework::Services::Compliance
