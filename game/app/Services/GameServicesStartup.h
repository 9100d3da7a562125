#pragma once

#include <functional>
#include <memory>
#include <string_view>

#include "framework/interfaces/Services/ABTest/ABTestErrorArgs.h"
#include "framework/interfaces/Services/ABTest/ABTestEventArgs.h"
#include "framework/interfaces/Services/ABTest/IABTestService.h"
#include "game/app/Services/GameServiceSlots.h"

// The start-up half of the game's services: builds the application settings, starts the
// framework's four tiers (ZVApp), and, once they are up, registers the game's services in two
// batches, sends the session-count attribution event and calls the game back. It also holds the
// callbacks the framework calls: the A/B test callbacks and the delete-data callback.
//
// A service that is missing never stops start-up: an empty slot, a slot that throws, a service
// whose set-up fails or one that needs a service nobody registered is left out (logged), and the
// calls that need an absent service are skipped with one warning line. Main thread only.
class GameServicesStartup {
public:
    using Callback = std::function<void()>;
    using VariantData = GameServiceSlots::VariantData;
    using ABTestService = Corvane::Framework::Services::ABTest::IABTestService;
    using ABTestEventArgs = Corvane::Framework::Services::ABTest::ABTestEventArgs;
    using ABTestErrorArgs = Corvane::Framework::Services::ABTest::ABTestErrorArgs;

    // The slots start-up makes its services with: GameServiceSlots::Default() until changed (set
    // them before Initialize). A singleton reset restores the default.
    static GameServiceSlots& Slots();

    // Keeps the callback, subscribes InitZVAppCallback to the framework's init-completed event
    // and starts the framework with the game's settings (application id, the A/B test and
    // delete-data callbacks, the invariant culture, the framework slots).
    static void Initialize(Callback callback);

    // When the framework is up (once): the social-network service alone, then initialised; the
    // second batch (crash reporter, attribution, audio, DataProvider, time, themes, the ad
    // service, the ad pacing, tutorial, haptics, the sanctions check); the session-count event;
    // then the callback, which is cleared.
    static void InitZVAppCallback();

    // The ad service, made by its slot with the game's ad settings; null without one.
    static std::shared_ptr<IAdvertisingService> InitAdProvider();

    // Writes the registered test's variant data into persisted keys (WriteVariantData).
    static void OnABRegisterSuccess(ABTestService& sender, const ABTestEventArgs& args);
    static void OnABRegisterFail(ABTestService& sender, const ABTestErrorArgs& args);
    static void OnABExitTest(ABTestService& sender, const ABTestEventArgs& args);
    static void OnABTestBootFlowCompleted(ABTestService& sender);

    // Each entry in order as a text value (not flushed), except entries that must not come from
    // a test: the saved game, the user id, the consent keys and keys beginning "sttg/" or "qndl-"
    // (the framework's own); those and values that are not text are skipped with a warning.
    static void WriteVariantData(const VariantData& data);
    // Whether a test's variant data may not write the key.
    [[nodiscard]] static bool IsProtectedKey(std::string_view key);

    // After the backend confirmed the deletion of the player's data: no saved game is written any
    // more in this process, the analytics data and every persisted key are deleted and the
    // engine's preference store is wiped and saved. The running game is not touched.
    static void DeleteDataFromDevice();
};
