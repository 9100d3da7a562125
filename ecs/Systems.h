#pragma once

#include <memory>
#include <vector>

namespace Ecs {

// The kinds of systems. A system class implements one or more of the step interfaces.
class ISystem {
public:
    virtual ~ISystem() = default;
};

class IInitializeSystem : public virtual ISystem {
public:
    virtual void Initialize() = 0;
};

class IExecuteSystem : public virtual ISystem {
public:
    virtual void Execute() = 0;
};

class ICleanupSystem : public virtual ISystem {
public:
    virtual void Cleanup() = 0;
};

class ITearDownSystem : public virtual ISystem {
public:
    virtual void TearDown() = 0;
};

// An execute system that acts on the entities its collector recorded since its last run.
class IReactiveSystem : public IExecuteSystem {
public:
    virtual void Activate() = 0;
    virtual void Deactivate() = 0;
    virtual void Clear() = 0;
};

// A container of systems: each step runs the members that have it, in the order they were added.
// The container owns its members.
class Systems : public IInitializeSystem,
                public IExecuteSystem,
                public ICleanupSystem,
                public ITearDownSystem {
public:
    Systems() = default;
    Systems(const Systems&) = delete;
    Systems& operator=(const Systems&) = delete;

    Systems& Add(std::unique_ptr<ISystem> system);

    void Initialize() override;
    void Execute() override;
    void Cleanup() override;
    void TearDown() override;

    // Each reactive member, and those of nested containers, recursively.
    void ActivateReactiveSystems();
    void DeactivateReactiveSystems();
    void ClearReactiveSystems();

private:
    std::vector<std::unique_ptr<ISystem>> members_;
    std::vector<IInitializeSystem*> initialize_;
    std::vector<IExecuteSystem*> execute_;
    std::vector<ICleanupSystem*> cleanup_;
    std::vector<ITearDownSystem*> tearDown_;
};

}  // namespace Ecs
