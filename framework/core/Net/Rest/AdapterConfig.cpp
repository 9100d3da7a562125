/*
 * Tells whether an adapter configuration is complete: four texts non-empty and both pointers set,
 * contents not examined.
 */
#include "framework/core/Net/Rest/AdapterConfig.h"

namespace Corvane::Framework::Core::Network::Rest {

bool AdapterConfig::Validate() const {
    return !ServiceModuleName.empty() && !SdkVersion.empty() && !Url.empty() && !SharedS.empty() &&
           Logger != nullptr && HttpAdapter != nullptr;
}

}  // namespace Corvane::Framework::Core::Network::Rest
