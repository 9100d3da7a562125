#pragma once

#include <vector>

namespace Ecs {

class Context;

// A set of contexts, in a fixed order.
class IContexts {
public:
    virtual ~IContexts() = default;
    virtual std::vector<Context*> allContexts() = 0;
};

}  // namespace Ecs
