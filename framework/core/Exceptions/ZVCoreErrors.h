#pragma once

#include <cstdint>
#include <string>

#include "base/OrderedMap.h"

namespace Corvane::Framework::Core::Exceptions {

// The framework's own error codes and the texts registered for them at start.
class ZVCoreErrors {
public:
    static constexpr std::int32_t GenericException = 60400001;
    static constexpr std::int32_t ServiceParametersAreNotSetInContext = 60400002;
    static constexpr std::int32_t ServiceNotInitializedOrNotFound = 60400003;
    static constexpr std::int32_t ServiceDependencyNotInitializedOrNotFound = 60400004;
    static constexpr std::int32_t SdkNotConfiguredProperlyToRun = 60400005;
    static constexpr std::int32_t SdkSubContextCannotBeValidated = 60400006;
    static constexpr std::int32_t ParametersNullOrCannotBeValidated = 60400007;
    static constexpr std::int32_t ResponseNullOrCannotBeValidated = 60400008;
    static constexpr std::int32_t ServiceSdkCommAdapterIsNotReady = 60400009;
    static constexpr std::int32_t ServiceSdkCommAdapterError = 60400010;
    static constexpr std::int32_t ServiceSdkCommAdapterRemoteError = 60400011;
    static constexpr std::int32_t HttpAdapterException = 60400012;
    static constexpr std::int32_t ServiceInternalError = 60400013;
    static constexpr std::int32_t ErrorRepositoryCannotRegister = 60400014;
    static constexpr std::int32_t ServiceCircularDependencyError = 60400015;
    static constexpr std::int32_t ServiceDeclarationError = 60400016;
    static constexpr std::int32_t JsonParseError = 60400017;
    static constexpr std::int32_t RestApiUrlUndefinedError = 60400018;
    static constexpr std::int32_t RestApiInvalidPathError = 60400019;

    // Code to text, in registration order. Codes without a text are always raised with a
    // message of their own.
    static const Base::OrderedMap<std::int32_t, std::string>& ErrorMessageMap();
};

}  // namespace Corvane::Framework::Core::Exceptions
