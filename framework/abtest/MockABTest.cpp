/*
 * Logs a debug line when a test is registered or left, and does nothing else with the test; its
 * slug is fixed by passing Slug to the base class.
 */
#include "framework/abtest/MockABTest.h"

#include "framework/abtest/ABTestInstanceData.h"

namespace Corvane::Framework::Services::ABTest {

MockABTest::MockABTest() : AbstractABTest(Slug), logger_(Logging::Logger::Factory::Create<MockABTest>()) {}

void MockABTest::RegisterSuccessHandler(const std::shared_ptr<ABTestInstanceData>& testInstanceData) {
    // A null record, or one without a key or slug, is logged with empty text.
    const std::string key =
        testInstanceData ? testInstanceData->testKey.value_or(std::string()) : std::string();
    const std::string slug =
        testInstanceData ? testInstanceData->testSlug.value_or(std::string()) : std::string();
    logger_.Debug("AB TEST REGISTERED [key {0}, slug: {1}]", key, slug);
}

void MockABTest::ExitTestHandler(const std::string& testKey, const std::string& testSlug) {
    logger_.Debug("AB TEST LEFT [key {0}, slug: {1}]", testKey, testSlug);
}

}  // namespace Corvane::Framework::Services::ABTest
