#pragma once

#include <functional>
#include <string>

#include "base/OrderedMap.h"

namespace Corvane::Framework::Core::Services::Base {

// A service that keeps data of its own on the device and can wipe it on request.
class IInternalServiceExtension {
public:
    virtual ~IInternalServiceExtension() = default;
    [[nodiscard]] virtual bool ClearServiceDataFromDevice(
        std::function<void(const ::Base::OrderedMap<std::string, std::string>&)> callback) = 0;
};

}  // namespace Corvane::Framework::Core::Services::Base
