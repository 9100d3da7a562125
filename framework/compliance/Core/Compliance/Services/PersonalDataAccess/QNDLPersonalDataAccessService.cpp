/*
 * Keeps personal-data providers in a list of key and provider pairs and answers a data request by
 * passing it to the provider stored under the key. GetData, GetDataAccessProvider,
 * HasDataAccessProvider and the duplicate test of AddDataAccessProvider share one linear search,
 * Find. Start fills the list through AddDataAccessProvider, so the built-in providers obey the
 * same rules as a caller's. Until Start runs, the list holds just what callers have added.
 */
#include "framework/compliance/Core/Compliance/Services/PersonalDataAccess/QNDLPersonalDataAccessService.h"

#include <algorithm>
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

const QNDLPersonalDataAccessService::ProviderList::value_type* QNDLPersonalDataAccessService::Find(
    std::string_view dataKey) const {
    // AddDataAccessProvider stores no empty key, so this is the answer the search would give,
    // without the walk.
    if (dataKey.empty()) {
        return nullptr;
    }
    for (const auto& entry : dataAccessProviders_) {
        if (entry.first == dataKey) {
            return &entry;
        }
    }
    return nullptr;
}

PersonalData QNDLPersonalDataAccessService::GetData(std::string_view dataKey) {
    const auto* entry = Find(dataKey);
    // The value is asked of the provider on each call and nothing is kept here. Null stands for a
    // key without a provider.
    return entry ? entry->second->Data() : nullptr;
}

std::shared_ptr<IPersonalDataAccessProvider> QNDLPersonalDataAccessService::GetDataAccessProvider(
    std::string_view inputPersonalDataAccessProviderKey) {
    const auto* entry = Find(inputPersonalDataAccessProviderKey);
    // The caller gets a share in the provider, which stays alive through it even after
    // RemoveDataAccessProvider drops the entry.
    return entry ? entry->second : nullptr;
}

void QNDLPersonalDataAccessService::AddDataAccessProvider(
    std::shared_ptr<IPersonalDataAccessProvider> personalDataAccessProvider) {
    if (!personalDataAccessProvider) {
        return;
    }
    const std::string& key = personalDataAccessProvider->Key();
    // The first provider of a key wins: a second one is dropped silently, so a replacement needs
    // RemoveDataAccessProvider first.
    if (key.empty() || Find(key)) {
        return;
    }
    // The pair takes its own copy of the key; moving the pointer hands over ownership without
    // destroying the provider.
    dataAccessProviders_.emplace_back(key, std::move(personalDataAccessProvider));
}

void QNDLPersonalDataAccessService::RemoveDataAccessProvider(std::string_view dataKey) {
    if (dataKey.empty()) {
        return;
    }
    std::lock_guard guard(lock_);
    // erase needs an iterator, which Find does not give, hence the separate search.
    auto it = std::find_if(dataAccessProviders_.begin(), dataAccessProviders_.end(),
                           [dataKey](const auto& entry) { return entry.first == dataKey; });
    if (it != dataAccessProviders_.end()) {
        dataAccessProviders_.erase(it);
    }
}

bool QNDLPersonalDataAccessService::HasDataAccessProvider(std::string_view dataKey) {
    return Find(dataKey) != nullptr;
}

void QNDLPersonalDataAccessService::Awake() {}

// A provider that a caller added earlier under a built-in key stays, since AddDataAccessProvider
// refuses the later one.
void QNDLPersonalDataAccessService::Start() {
    ::Base::Value utilityClass = Context::Context::GetInstance().GetData(
        QNDLCoreComplianceServiceConts::Context::Name,
        QNDLCoreComplianceServiceConts::Context::KeyAndroidUtilityClass);
    // A setting that is not a text gives null here, and the device id provider is then made with
    // an empty class name.
    const std::string* utilityClassName = utilityClass.TryGet<std::string>();
    AddDataAccessProvider(std::make_shared<DeviceIdAccessProvider>(
        javaBridge_, utilityClassName ? *utilityClassName : std::string()));
    AddDataAccessProvider(std::make_shared<PlatformAdvertisingIdAccessProvider>(javaBridge_));
    AddDataAccessProvider(std::make_shared<PlatformVendorIdAccessProvider>(javaBridge_));
}

void QNDLPersonalDataAccessService::Destroy() {}

}  // namespace Corvane::Framework::Core::Compliance::Services::PersonalDataAccess
