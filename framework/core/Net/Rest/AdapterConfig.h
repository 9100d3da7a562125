#pragma once

#include <memory>
#include <string>

#include "framework/core/Logging/Logger.h"
#include "framework/core/Net/Http/IHttpAdapter.h"
#include "framework/core/Net/Rest/IValidatable.h"

namespace Corvane::Framework::Core::Network::Rest {

// The settings of one REST adapter in one record.
class AdapterConfig : public Validation::IValidatable {
public:
    std::string ServiceModuleName;
    std::string SdkVersion;
    std::string Url;
    Logging::Logger* Logger = nullptr;
    std::shared_ptr<Http::IHttpAdapter> HttpAdapter;
    // The shared secret; a setting, never logged.
    std::string SharedS;

    // True when the texts are non-empty and the logger and the HTTP adapter are set.
    [[nodiscard]] bool Validate() const override;
};

}  // namespace Corvane::Framework::Core::Network::Rest
