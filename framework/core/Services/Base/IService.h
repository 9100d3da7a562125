#pragma once

namespace Corvane::Framework::Core::Services::Base {

// The contract of every service. A service's own interface (IPersistencyService, ...) derives
// from it; the concrete class derives from AbstractService and from that interface.
class IService {
public:
    virtual ~IService() = default;
    virtual void Awake() = 0;
    virtual void Start() = 0;
    virtual void Destroy() = 0;
};

}  // namespace Corvane::Framework::Core::Services::Base
