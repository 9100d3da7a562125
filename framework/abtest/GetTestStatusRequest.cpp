/*
 * Fills the request for a test's status: the user id and the SDK version go to the base record,
 * while the test key stays here for the path.
 */
#include "framework/abtest/GetTestStatusRequest.h"

#include <utility>

#include "framework/abtest/ABTestServiceConsts.h"

namespace Corvane::Framework::Services::ABTest {

GetTestStatusRequest::GetTestStatusRequest(std::optional<std::string> userId,
                                           std::optional<std::string> testKey)
    : RestBaseRequest(std::move(userId), std::string(ABTestServiceConsts::SdkVersion), std::nullopt),
      testKey(std::move(testKey)) {}

}  // namespace Corvane::Framework::Services::ABTest
