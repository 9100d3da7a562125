#include "framework/compliance/Core/Compliance/Services/PersonalDataAccess/QNDLPersonalDataAccessService.h"

#include <utility>

#include "framework/compliance/Core/Compliance/QNDLCoreComplianceServiceConts.h"
#include "framework/compliance/Core/Compliance/Services/PersonalDataAccess/DeviceIdAccessProvider.h"
#include "framework/compliance/Core/Compliance/Services/PersonalDataAccess/PlatformAdvertisingIdAccessProvider.h"
#include "framework/compliance/Core/Compliance/Services/PersonalDataAccess/PlatformVendorIdAccessProvider.h"
#include "framework/core/Context/Context.h"

namespace Corvane::Framework::Core::Compliance::Services::PersonalDataAccess {

QNDLPersonalDataAccessService::QNDLPersonalDataAccessService(std::shared_ptr<Infra::IJavaBridge> javaBridge)
    : javaBridge_(std::move(javaBridge)) {}

DataAccessLinks& QNDLPersonalDataAccessService::DataLinks() {
    return dataLinks_;
}

IPersonalDataAccessProvider* QNDLPersonalDataAccessService::Find(std::string_view dataKey) const {
    if (dataKey.empty()) {
        return nullptr;
    }
    auto it = dataAccessProviders_.find(dataKey);
    return it == dataAccessProviders_.end() ? nullptr : it->second.get();
}

::Base::Value QNDLPersonalDataAccessService::GetData(std::string_view dataKey) {
    IPersonalDataAccessProvider* provider = Find(dataKey);
    return provider ? provider->Data() : ::Base::Value();
}

std::shared_ptr<IPersonalDataAccessProvider> QNDLPersonalDataAccessService::GetDataAccessProvider(
    std::string_view inputPersonalDataAccessProviderKey) {
    if (inputPersonalDataAccessProviderKey.empty()) {
        return nullptr;
    }
    auto it = dataAccessProviders_.find(inputPersonalDataAccessProviderKey);
    return it == dataAccessProviders_.end() ? nullptr : it->second;
}

void QNDLPersonalDataAccessService::AddDataAccessProvider(
    std::shared_ptr<IPersonalDataAccessProvider> personalDataAccessProvider) {
    if (!personalDataAccessProvider) {
        return;
    }
    const std::string& key = personalDataAccessProvider->Key();
    if (key.empty() || dataAccessProviders_.contains(key)) {
        return;
    }
    dataAccessProviders_.emplace(key, std::move(personalDataAccessProvider));
}

void QNDLPersonalDataAccessService::RemoveDataAccessProvider(std::string_view dataKey) {
    if (dataKey.empty()) {
        return;
    }
    std::lock_guard guard(lock_);
    auto it = dataAccessProviders_.find(dataKey);
    if (it != dataAccessProviders_.end()) {
        dataAccessProviders_.erase(it);
    }
}

bool QNDLPersonalDataAccessService::HasDataAccessProvider(std::string_view dataKey) {
    return Find(dataKey) != nullptr;
}

void QNDLPersonalDataAccessService::Awake() {}

void QNDLPersonalDataAccessService::Start() {
    ::Base::Value utilityClass = Context::Context::GetInstance().GetData(
        QNDLCoreComplianceServiceConts::Context::Name,
        QNDLCoreComplianceServiceConts::Context::KeyAndroidUtilityClass);
    const std::string* utilityClassName = utilityClass.TryGet<std::string>();
    AddDataAccessProvider(std::make_shared<DeviceIdAccessProvider>(
        javaBridge_, utilityClassName ? *utilityClassName : std::string()));
    AddDataAccessProvider(std::make_shared<PlatformAdvertisingIdAccessProvider>(javaBridge_));
    AddDataAccessProvider(std::make_shared<PlatformVendorIdAccessProvider>(javaBridge_));
}

void QNDLPersonalDataAccessService::Destroy() {}

}  // namespace Corvane::Framework::Core::Compliance::Services::PersonalDataAccess
