#pragma once

#include <memory>

#include "framework/core/Services/Base/AbstractService.h"
#include "framework/core/Services/Base/IService.h"

namespace Corvane::Framework::Core::Services::Base {

// Wraps a booted service and moves its status around each lifecycle step. The post-step status
// is set only when the service's own step returned normally.
class ServiceDecorator final : public IService {
public:
    // Throws ZVException 60400016 for a null service or one not derived from AbstractService.
    explicit ServiceDecorator(std::shared_ptr<IService> service);

    const std::shared_ptr<IService>& GetOriginalService() const { return serviceToDecorate_; }
    AbstractService* GetAbstractService() const { return serviceAsAbstractService_; }

    void Awake() override;
    void Start() override;
    void Destroy() override;

private:
    std::shared_ptr<IService> serviceToDecorate_;
    AbstractService* serviceAsAbstractService_;
};

}  // namespace Corvane::Framework::Core::Services::Base
