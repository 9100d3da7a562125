#pragma once

// Fixtures of the mediation ad service tests: the simulated SDK (manual unless a test says
// otherwise), the services the ad service depends on (fakes, the persistence service over a
// temporary preference file), an analytics service that records what it is asked to track, a
// player of the test's own for frames, and the game's unit table.

#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/Player.h"
#include "framework/ads/AdEvent.h"
#include "framework/core/Context/Context.h"
#include "framework/core/Services/Base/ServiceBatch.h"
#include "framework/core/Services/Base/ServiceLocator.h"
#include "framework/interfaces/Services/Analytics/IAnalyticsService.h"
#include "framework/mediation/MediationAdService.h"
#include "framework/mediation/Sdk/SimulatedMediationSdk.h"
#include "tests/framework/ads/AdsTestSupport.h"
#include "tests/support/SilentAnalyticsService.h"

namespace MediationTest {

namespace Ads = Corvane::Framework::Services::Advertising;
namespace Mediation = Corvane::Framework::Services::Advertising::Mediation;
using Ads::AdEvent;
using Corvane::Framework::Core::Services::Base::ServiceBatch;
using Corvane::Framework::Core::Services::Base::ServiceLocator;
using Corvane::Framework::Logging::LogLevel;
using Mediation::SimulatedMediationSdk;

// The network ids of the game table on a phone.
inline const std::string kBanner = "a0000000000000000000000000000001";
inline const std::string kInterstitial = "a0000000000000000000000000000002";
inline const std::string kRewarded = "a0000000000000000000000000000003";

// One tracked event: its name and its data as "key=value" texts.
struct Tracked {
    std::string name;
    std::vector<std::string> data;
    friend bool operator==(const Tracked&, const Tracked&) = default;
};

class RecordingAnalytics final : public TestSupport::SilentAnalyticsService {
public:
    void TrackEvent(const std::string& name, const AnalyticsTextMap* data) override {
        Tracked event{name, {}};
        if (data) {
            for (const auto& [key, value] : *data) {
                event.data.push_back(key + "=" + value.value_or("null"));
            }
        }
        events.push_back(std::move(event));
    }

    std::vector<Tracked> events;
};

// How the service under test is built (the game's values by default).
struct Build {
    std::vector<Ads::AdUnitInfo> units = AdsTest::GameTable();
    std::string banner = "BANNER";
    bool rewarded = true;
    std::optional<std::vector<std::string>> interstitialsToPreload = std::vector<std::string>{"INTERSTITIAL"};
    std::optional<std::vector<std::string>> rewardedToPreload;
    bool testMode = false;
    bool hideBannerForInterstitial = false;
    bool adsContext = true;
};

// One ad event as a listener saw it: "<event> <info id>" ("<event>" for a record without a unit),
// with the error text, banner height or reward where the record carries one.
inline std::string Describe(AdEvent event, const std::shared_ptr<const Ads::AdEventData>& data) {
    std::string text = Base::EnumName(event);
    if (data && data->AdUnitInfo()) {
        text += " " + data->AdUnitInfo()->InfoId();
    }
    if (auto* error = dynamic_cast<const Ads::AdErrorEventData*>(data.get()); error && error->ErrorString()) {
        text += " '" + *error->ErrorString() + "'";
    }
    if (auto* banner = dynamic_cast<const Ads::AdBannerShownEventData*>(data.get())) {
        text += " height " + Base::FloatText(banner->Height());
    }
    if (auto* reward = dynamic_cast<const Ads::RewardReceivedEventData*>(data.get())) {
        text += " " + reward->CurrencyType() + " " + Base::FloatText(reward->Amount());
    }
    return text;
}

class MediationFixture : public AdsTest::AdsFixture {
protected:
    void SetUp() override {
        AdsFixture::SetUp();
        player_.emplace();
        SimulatedMediationSdk::Options options;
        options.manual = true;
        sdk = std::make_shared<SimulatedMediationSdk>(options);
        sdk->AttachToFrames();
    }
    void TearDown() override {
        services_.reset();
        service.reset();
        sdk.reset();
        player_.reset();
        AdsFixture::TearDown();
    }

    // A fresh start within one test, for a table's next row.
    void Fresh() {
        TearDown();
        SetUp();
    }

    // Builds the service and loads it with the services it depends on. False when its start failed
    // (it is then not registered).
    bool Load(const Build& build = {}) {
        if (build.adsContext) {
            AdsTest::FillProductionContext(Corvane::Framework::Core::Context::Context::GetInstance());
        }
        services_.emplace(dir_.File("prefs.dat"));
        services_->Load();
        service = std::make_shared<Ads::MediationAdService>(
            build.units, build.banner, build.rewarded, build.interstitialsToPreload, build.rewardedToPreload,
            build.testMode, std::nullopt, build.hideBannerForInterstitial, sdk);
        ServiceBatch batch;
        batch.Add<Corvane::Framework::Services::Analytics::IAnalyticsService>(analytics)
            .Add<Ads::IAdvertisingService>(service);
        EXPECT_TRUE(ServiceLocator::Instance().LoadServices(batch));
        for (int e = 0; e < Ads::AdEventCount; ++e) {
            service->AddListener(static_cast<AdEvent>(e), recorder_, false);
        }
        return ServiceLocator::Instance().HasService<Ads::IAdvertisingService>();
    }

    // Loads the service and lets the SDK answer its initialisation.
    void LoadReady(const Build& build = {}) {
        ASSERT_TRUE(Load(build));
        ASSERT_TRUE(sdk->CompleteInitialization());
        sdk->Deliver();
        ASSERT_TRUE(service->SdkReady());
    }

    // Ends the pending load of a unit as its script says and delivers the answer.
    void Fill(const std::string& adUnitId) {
        ASSERT_TRUE(sdk->CompleteLoad(adUnitId)) << adUnitId;
        sdk->Deliver();
    }
    void Frames(int n, float dt) {
        for (int i = 0; i < n; ++i) {
            player_->Step(dt);
        }
    }

    AdsTest::FakeComplianceService& Compliance() { return *services_->compliance; }
    // The ad events seen since the last call.
    std::vector<std::string> TakeEvents() { return std::exchange(events_, {}); }
    std::vector<Tracked> TakeTracked() { return std::exchange(analytics->events, {}); }
    std::vector<std::string> SdkOperations() const {
        std::vector<std::string> out;
        for (const Mediation::SdkCall& call : sdk->Calls()) {
            std::string text = call.operation;
            for (const std::string& argument : call.arguments) {
                text += " " + argument;
            }
            out.push_back(text);
        }
        return out;
    }

    std::shared_ptr<SimulatedMediationSdk> sdk;
    std::shared_ptr<RecordingAnalytics> analytics = std::make_shared<RecordingAnalytics>();
    std::shared_ptr<Ads::MediationAdService> service;

private:
    TestSupport::TempDir dir_;
    std::optional<Engine::Player> player_;
    std::optional<AdsTest::ListenerServices> services_;
    std::vector<std::string> events_;
    Ads::AdEventListener recorder_ = [this](AdEvent event,
                                            const std::shared_ptr<const Ads::AdEventData>& data) {
        events_.push_back(Describe(event, data));
    };
};

}  // namespace MediationTest
