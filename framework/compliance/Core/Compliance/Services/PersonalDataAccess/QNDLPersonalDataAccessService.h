#pragma once

#include <memory>
#include <mutex>
#include <string>
#include <string_view>
#include <unordered_map>

#include "framework/compliance/Core/Compliance/Services/PersonalDataAccess/IQNDLPersonalDataAccessService.h"
#include "framework/core/Infra/IJavaBridge.h"
#include "framework/core/Services/Base/AbstractService.h"

namespace Corvane::Framework::Core::Compliance::Services::PersonalDataAccess {

// The personal-data access service. Start adds the built-in providers in the order device id,
// platform advertising id, platform vendor id, over the given Java bridge (none on the desktop)
// and the Android utility class named in the settings (context "QNDLCoreComplianceService", key
// "android-utility-class").
class QNDLPersonalDataAccessService : public Core::Services::Base::AbstractService,
                                      public IQNDLPersonalDataAccessService {
public:
    explicit QNDLPersonalDataAccessService(std::shared_ptr<Infra::IJavaBridge> javaBridge = nullptr);

    DataAccessLinks& DataLinks() override;
    ::Base::Value GetData(std::string_view dataKey) override;
    std::shared_ptr<IPersonalDataAccessProvider> GetDataAccessProvider(
        std::string_view inputPersonalDataAccessProviderKey) override;
    void AddDataAccessProvider(
        std::shared_ptr<IPersonalDataAccessProvider> personalDataAccessProvider) override;
    void RemoveDataAccessProvider(std::string_view dataKey) override;
    bool HasDataAccessProvider(std::string_view dataKey) override;

    void Awake() override;
    void Start() override;
    void Destroy() override;

private:
    struct KeyHash {
        using is_transparent = void;
        std::size_t operator()(std::string_view key) const noexcept {
            return std::hash<std::string_view>{}(key);
        }
    };
    using ProviderMap = std::unordered_map<std::string, std::shared_ptr<IPersonalDataAccessProvider>, KeyHash,
                                           std::equal_to<>>;

    IPersonalDataAccessProvider* Find(std::string_view dataKey) const;

    std::shared_ptr<Infra::IJavaBridge> javaBridge_;
    ProviderMap dataAccessProviders_;
    std::mutex lock_;
    DataAccessLinks dataLinks_;
};

}  // namespace Corvane::Framework::Core::Compliance::Services::PersonalDataAccess
