#pragma once

#include <string>

#include "base/OrderedMap.h"
#include "framework/core/Infra/Environment.h"

namespace Corvane::Framework::Core::Network::Rest {

using EnvironmentUrlMap = Base::OrderedMap<Infra::Environment, std::string>;

// Describes one backend API. The shared secret is a setting handed in by the API's owner; it is
// never logged.
class RestAdapterData {
public:
    RestAdapterData(std::string serviceModuleName, std::string sdkVersion, std::string sharedSecretKey,
                    EnvironmentUrlMap urlMapping, bool disableResponseValidation);

    // Names the API in log lines, e.g. "AB-API".
    const std::string& ServiceModuleName() const { return serviceModuleName_; }
    const std::string& SdkVersion() const { return sdkVersion_; }
    // May be empty.
    const std::string& SharedSecretKey() const { return sharedSecretKey_; }
    bool DisableResponseValidation() const { return disableResponseValidation_; }
    // The base address for ApplicationInfo::Environment(); throws ZVException 60400018 when the
    // environment has none.
    std::string ApiUrl() const;

private:
    std::string serviceModuleName_;
    std::string sdkVersion_;
    std::string sharedSecretKey_;
    bool disableResponseValidation_;
    EnvironmentUrlMap _urlMapping;
};

}  // namespace Corvane::Framework::Core::Network::Rest
