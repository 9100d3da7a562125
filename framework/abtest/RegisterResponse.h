#pragma once

#include <memory>

#include "framework/abtest/ABTestInstanceData.h"
#include "framework/abtest/BaseResponse.h"

namespace Corvane::Framework::Services::ABTest {

// The register reply: the REST base members and the twelve members of ABTestInstanceData under
// the same JSON names.
class RegisterResponse : public BaseResponse {
public:
    // The offered test.
    ABTestInstanceData offer;

    // A new record of the offer, sharing its variantData object.
    std::shared_ptr<ABTestInstanceData> GetData() const { return offer.Clone(); }

    void WriteJson(nlohmann::ordered_json& json) const override;
    void ReadJson(const nlohmann::ordered_json& json) override;
};

}  // namespace Corvane::Framework::Services::ABTest
