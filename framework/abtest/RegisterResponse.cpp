/*
 * Passes one JSON object to the base class and then to the offer, so neither is nested under a
 * key.
 */
#include "framework/abtest/RegisterResponse.h"

namespace Corvane::Framework::Services::ABTest {

void RegisterResponse::WriteJson(nlohmann::ordered_json& json) const {
    BaseResponse::WriteJson(json);
    offer.WriteJson(json);
}

void RegisterResponse::ReadJson(const nlohmann::ordered_json& json) {
    BaseResponse::ReadJson(json);
    offer.ReadJson(json);
}

}  // namespace Corvane::Framework::Services::ABTest
