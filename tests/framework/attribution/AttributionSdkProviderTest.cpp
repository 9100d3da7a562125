/*
 * Checks that this provider, once the service has started it on Android, does little more than
 * log: it takes a registration and a revenue report without any analytics event, answers false to
 * a send and keeps no data, in memory or in the store. The provider comes from the service by its
 * id and is cast to the concrete type.
 */
#include "framework/attribution/AttributionSdkProvider.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "tests/framework/attribution/AttributionFixture.h"

namespace {

using namespace AttributionTest;
using ::testing::Contains;
using ::testing::IsEmpty;

class AttributionSdkProviderTest : public AttributionFixture {};

TEST_F(AttributionSdkProviderTest, ItOnlyLogsItsStartAndRefusesEverySend) {
    const auto service = Launch(Platform::Android);
    auto sdk = std::dynamic_pointer_cast<Attr::AttributionSdkProvider>(service->GetProvider("ADJUST"));
    ASSERT_TRUE(sdk);
    EXPECT_FALSE(sdk->IsIOS14SKANAttributionManagedByAttributionSdk());
    // Not the SDK's to manage: no subscription to the analytics notices.
    EXPECT_THAT(analytics->implementationDelegates, IsEmpty());
    EXPECT_THAT(ProviderLines(),
                Contains("DEBUG Starting AttributionSdkProvider (SKAdNetwork updates managed by "
                         "the attribution SDK: False)"));

    sdk->RegisterAttributionProviderEvent("SessionCount_1", 1);
    EXPECT_FALSE(sdk->SendAttributionProviderEvent("SessionCount_1", nullptr));
    sdk->SendRevenueEvent(199, "USD", nullptr);
    EXPECT_THAT(events, IsEmpty());
    EXPECT_FALSE(sdk->Data().has_value());
    EXPECT_EQ(Stored("qndl-adjust-attr-data"), "<none>");

    service->Destroy();
    // One removal is counted on Destroy although no subscription was made at the start.
    EXPECT_EQ(analytics->removedDelegates, 1);
}

}  // namespace
