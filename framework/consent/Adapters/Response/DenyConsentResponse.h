#pragma once

#include "framework/consent/Adapters/Response/UserDataResponse.h"

namespace Corvane::Framework::Services::Compliance::Adapters::Response {

// The reply to "/consent/deny", "/ccpa/deny" and "/ccpa/adjust/delete".
class DenyConsentResponse final : public UserDataResponse {};

}  // namespace Corvane::Framework::Services::Compliance::Adapters::Response
