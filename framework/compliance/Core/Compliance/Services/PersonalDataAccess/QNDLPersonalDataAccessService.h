#pragma once

#include <memory>
#include <mutex>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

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
    PersonalData GetData(std::string_view dataKey) override;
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
    // Keys are unique. A service holds a handful of providers: a flat list, searched by key, answers
    // faster than hashing the key would.
    using ProviderList = std::vector<std::pair<std::string, std::shared_ptr<IPersonalDataAccessProvider>>>;

    // The entry of the key, or null for an empty or unknown key.
    const ProviderList::value_type* Find(std::string_view dataKey) const;

    std::shared_ptr<Infra::IJavaBridge> javaBridge_;
    ProviderList dataAccessProviders_;
    std::mutex lock_;
    DataAccessLinks dataLinks_;
};

}  // namespace Corvane::Framework::Core::Compliance::Services::PersonalDataAccess
