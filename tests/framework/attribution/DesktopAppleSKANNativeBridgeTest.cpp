/*
 * Exercises the bridge that stands in for the native SKAN calls where there is no iOS device. The
 * first test calls it directly and pairs each answer with the single warning it logs. The second
 * lets a whole service run on it and counts the update warnings that come from the provider's
 * start.
 */
#include "framework/attribution/DesktopAppleSKANNativeBridge.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "tests/framework/attribution/AttributionFixture.h"

namespace {

using namespace AttributionTest;

class DesktopBridgeTest : public AttributionFixture {};

TEST_F(DesktopBridgeTest, EachCallWarnsThatItNeedsAnIOSDevice) {
    Attr::DesktopAppleSKANNativeBridge bridge;
    struct Case {
        std::function<std::string()> call;
        // Results are compared as text, so calls that return bool, a number or nothing fit one
        // table; a call without a result gives an empty string.
        std::string result;
        std::string function;
    };
    const std::vector<Case> cases{
        {[&] { return std::string(bridge.QNDL_AppleSKAN_IsSupported() ? "true" : "false"); }, "true",
         "QNDL_AppleSKAN_IsSupported"},
        {[&] {
             bridge.QNDL_AppleSKAN_UpdateConversionValue(12);
             return std::string();
         },
         "", "QNDL_AppleSKAN_UpdateConversionValue"},
        {[&] {
             bridge.QNDL_AppleSKAN_RegisterAppForAdNetworkAttribution();
             return std::string();
         },
         "", "QNDL_AppleSKAN_RegisterAppForAdNetworkAttribution"},
        {[&] { return std::to_string(bridge.QNDL_TEST(5)); }, "0", "QNDL_AppleSKAN_IsSupported"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.function);
        // A fresh capture per case lets the exact comparison below see the lines of this call
        // alone.
        capture.reset();
        capture.emplace();
        EXPECT_EQ(c.call(), c.result);
        EXPECT_EQ(Lines("Corvane.Framework.Services.Attribution.DesktopAppleSKANNativeBridge"),
                  std::vector<std::string>{"WARN [" + c.function +
                                           "] Native call cannot be executed besides an actual iOS device."});
    }
}

TEST_F(DesktopBridgeTest, ADesktopIOSInstallRunsTheProviderOnTheStandIn) {
    Attr::AttributionDevice device = Device(Platform::Ios);
    // Without a bridge in the device the service falls back to the desktop one, whose log lines
    // are read below.
    device.skanBridge = nullptr;
    auto service = std::make_shared<Attr::QNDLAttributionService>(device);
    for (auto* dependency : service->Dependencies()) {
        if (dependency->Dependency() == typeid(IPersistencyService)) {
            // The conversion to the interface has to come before the type is erased, because a
            // void pointer can only be cast back to the type whose address it holds. The aliasing
            // pointer still shares ownership with the fake.
            dependency->Inject(
                std::shared_ptr<void>(persistence, static_cast<IPersistencyService*>(persistence.get())));
        } else {
            dependency->Inject(std::shared_ptr<void>(
                user, static_cast<Corvane::Framework::Services::User::IUserService*>(user.get())));
        }
    }
    service->Awake();
    service->Start();
    // The stand-in says SKAdNetwork is supported, so the window opens with the first-install value.
    EXPECT_EQ(events.size(), 3u);
    const std::vector<std::string> lines =
        Lines("Corvane.Framework.Services.Attribution.DesktopAppleSKANNativeBridge");
    EXPECT_EQ(
        std::count(lines.begin(), lines.end(),
                   "WARN [QNDL_AppleSKAN_UpdateConversionValue] Native call cannot be executed besides an "
                   "actual iOS device."),
        1);
}

}  // namespace
