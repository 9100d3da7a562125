#pragma once

#include <memory>
#include <string_view>

#include "framework/compliance/Core/Compliance/Services/PersonalDataAccess/DataAccessLinks.h"
#include "framework/compliance/Core/Compliance/Services/PersonalDataAccess/IPersonalDataAccessProvider.h"
#include "framework/core/Services/Base/IService.h"

namespace Corvane::Framework::Core::Compliance::Services::PersonalDataAccess {

// The one way the framework reads device identifiers: one provider per key. An empty key stands
// for no key; empty and unknown keys answer null or false, never an error. Main thread; only
// removal takes the service's lock.
class IQNDLPersonalDataAccessService : public Core::Services::Base::IService {
public:
    virtual DataAccessLinks& DataLinks() = 0;
    // The provider's Data(), or null for an empty or unknown key.
    virtual PersonalData GetData(std::string_view dataKey) = 0;
    // The provider, or null for an empty or unknown key.
    virtual std::shared_ptr<IPersonalDataAccessProvider> GetDataAccessProvider(
        std::string_view inputPersonalDataAccessProviderKey) = 0;
    // Ignored for a null provider, an empty key, or a key that has a provider already (the first
    // one stays).
    virtual void AddDataAccessProvider(
        std::shared_ptr<IPersonalDataAccessProvider> personalDataAccessProvider) = 0;
    // Nothing for an empty or unknown key.
    virtual void RemoveDataAccessProvider(std::string_view dataKey) = 0;
    virtual bool HasDataAccessProvider(std::string_view dataKey) = 0;
};

}  // namespace Corvane::Framework::Core::Compliance::Services::PersonalDataAccess
