#pragma once

#include "framework/consent/Adapters/Response/UserDataResponse.h"

namespace Corvane::Framework::Services::Compliance::Adapters::Response {

// The reply to the three "/personal-data/..." requests.
class ShowPersonalDataRequestResponse final : public UserDataResponse {};

}  // namespace Corvane::Framework::Services::Compliance::Adapters::Response
