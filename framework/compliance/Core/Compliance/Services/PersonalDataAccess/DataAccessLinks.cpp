/*
 * Reads the built-in identifiers by key through the service locator; nothing is cached here, so
 * each call looks the service up and asks it again.
 */
#include "framework/compliance/Core/Compliance/Services/PersonalDataAccess/DataAccessLinks.h"

#include "framework/compliance/Core/Compliance/Services/PersonalDataAccess/IQNDLPersonalDataAccessService.h"
#include "framework/core/Services/Base/ServiceLocator.h"

namespace Corvane::Framework::Core::Compliance::Services::PersonalDataAccess {

namespace {

std::optional<std::string> TextOf(const char* key) {
    PersonalData data = Core::Services::Base::ServiceLocator::Instance()
                            .GetService<IQNDLPersonalDataAccessService>()
                            ->GetData(key);
    // The pointer may be null, so it is tested before TryGet. Null and a value that is not a text
    // both end as nullopt, while an empty text comes back as a text.
    if (const std::string* text = data ? data->TryGet<std::string>() : nullptr) {
        return *text;
    }
    return std::nullopt;
}

}  // namespace

std::optional<std::string> DataAccessLinks::DeviceId() const {
    return TextOf(DeviceIdKey);
}

std::optional<std::string> DataAccessLinks::PlatformAdvertisingId() const {
    return TextOf(PlatformAdvertisingIdKey);
}

std::optional<std::string> DataAccessLinks::PlatformVendorId() const {
    return TextOf(PlatformVendorIdKey);
}

}  // namespace Corvane::Framework::Core::Compliance::Services::PersonalDataAccess
