/*
 * Hashes the advertising identifier that the native entry point returns and passes a missing one
 * straight through, so no MD5 is made from an absent value.
 */
#include "framework/ads/Networks/GoogleiOSTestDeviceIdentifierProvider.h"

#include "framework/core/Crypto/CryptoExtensions.h"

namespace Corvane::Framework::Services::Advertising {

std::optional<std::string> GoogleiOSTestDeviceIdentifierProvider::GetTestDeviceIdentifier() {
    const std::optional<std::string> identifier = PInvoke::GoogleMobileAds_GetAdvertisingIdentifier();
    if (!identifier) {
        return std::nullopt;
    }
    return Core::Crypto::CryptoExtensions::ToMD5(*identifier);
}

}  // namespace Corvane::Framework::Services::Advertising
