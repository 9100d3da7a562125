/*
 * Maps the outcome of an Android id lookup to an optional MD5 text. Without a Java bridge it
 * returns none before the read is tried, and a standard exception from the read or the hash is
 * logged and also becomes none.
 */
#include "framework/ads/Networks/GoogleAndroidTestDeviceIdentifierProvider.h"

#include <exception>
#include <stdexcept>

#include "base/Value.h"
#include "engine/Debug.h"
#include "framework/ads/Platform/AdsPlatform.h"
#include "framework/core/Crypto/CryptoExtensions.h"

namespace Corvane::Framework::Services::Advertising {

namespace {

std::optional<std::string> ReadAndroidId(Core::Infra::IJavaBridge&) {
    throw std::runtime_error(
        "android.provider.Settings$Secure.getString needs the content resolver as an argument, which the "
        "Java "
        "bridge cannot pass");
}

}  // namespace

std::optional<std::string> GoogleAndroidTestDeviceIdentifierProvider::GetTestDeviceIdentifier() {
    const auto bridge = AdsPlatform::JavaBridge();
    if (!bridge) {
        return std::nullopt;
    }
    try {
        const std::optional<std::string> androidId = ReadAndroidId(*bridge);
        // An empty id counts as missing; hashing it would give all such devices the same
        // identifier.
        if (!androidId || androidId->empty()) {
            return std::nullopt;
        }
        return Core::Crypto::CryptoExtensions::ToMD5(*androidId);
    } catch (const std::exception& e) {
        Engine::Debug::LogException(Base::ExceptionInfo::From(e));
        return std::nullopt;
    }
}

}  // namespace Corvane::Framework::Services::Advertising
