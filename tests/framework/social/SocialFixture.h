/*
 * Builds the surroundings a social service test runs in and gives the test handles to steer and
 * observe them. SetUp opens the log capture and the player, then installs the fake SDK and plugin.
 * A test next registers the fake dependencies, then the service itself, and initialises it, which
 * Boot does in that order. The fakes are shared pointers held by the fixture, so a test can change
 * a status or read recorded writes while the service uses the same objects. The log helpers parse
 * the captured engine text back into level, category and message.
 */
#pragma once

// Stand-ins for the services the social services need (persistence, core compliance, compliance),
// and a fixture with a player of its own, the captured engine log, the fake SDK and plugin, and the
// social loggers at Debug.

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

#include "base/DateTime.h"
#include "engine/Debug.h"
#include "engine/Player.h"
#include "engine/WebBackend.h"
#include "framework/core/Logging/Logger.h"
#include "framework/core/Services/Base/AbstractService.h"
#include "framework/core/Services/Base/ServiceBatch.h"
#include "framework/core/Services/Base/ServiceLocator.h"
#include "framework/interfaces/Core/Compliance/IQNDLCoreComplianceService.h"
#include "framework/interfaces/Services/Compliance/IComplianceService.h"
#include "framework/persistence/IPersistencyService.h"
#include "framework/social/AppleSignIn/Plugin/FakeSignInPlugin.h"
#include "framework/social/AppleSignIn/Plugin/SignInPlugin.h"
#include "framework/social/Facebook/FacebookService.h"
#include "framework/social/Facebook/Sdk/FakeSocialSdk.h"
#include "framework/social/Facebook/Sdk/SocialSdk.h"
#include "tests/framework/compliance/FakeTrackingCompliance.h"
#include "tests/support/TestSupport.h"

namespace SocialTest {

namespace Att = Corvane::Framework::AppTrackingTransparency;
namespace CoreCompliance = Corvane::Framework::Core::Compliance;
namespace Compliance = Corvane::Framework::Services::Compliance;
namespace Facebook = Corvane::Framework::Services::SocialNetwork::Facebook;
namespace Sdk = Corvane::Framework::Services::SocialNetwork::Facebook::Sdk;
namespace Persistence = Corvane::Framework::Services::Persistence;
using Corvane::Framework::Core::Services::Base::AbstractService;
using Corvane::Framework::Core::Services::Base::ServiceBatch;
using Corvane::Framework::Core::Services::Base::ServiceLocator;

// An in-memory store of bools that notes every write with its flush flag.
class FakePersistence final : public AbstractService, public Persistence::IPersistencyService {
public:
    // The defaulted equality lets a test compare a recorded write, or the whole list, with an
    // expected value in one assertion.
    struct Write {
        std::string key;
        bool value;
        bool flush;
        bool operator==(const Write&) const = default;
    };
    std::map<std::string, bool> bools;
    // Kept in call order and untouched by Remove and DeleteAll, so the history outlives the stored
    // values. Two writes of the same key give two entries here but one in bools.
    std::vector<Write> writes;
    int persistDataCalls = 0;

    void Awake() override {}
    void Start() override {}
    void Destroy() override {}

    ::Base::HandlerId AddOnAdapterFailed(AdapterFailedHandler) override { return 0; }
    [[nodiscard]] bool RemoveOnAdapterFailed(::Base::HandlerId) override { return false; }
    void AddListener(const std::string&, Persistence::OnKeyChangedEvent) override {}
    void RemoveListener(const std::string&, const Persistence::OnKeyChangedEvent&) override {}
    void SetFloat(const std::string&, float, bool) override {}
    void SetLong(const std::string&, std::int64_t, bool) override {}
    void SetInt(const std::string&, std::int32_t, bool) override {}
    void SetString(const std::string&, const std::string&, bool) override {}
    // The value is readable at once whatever the flush flag says. The flag is noted in the write
    // and has no other effect, so a flushing write does not raise persistDataCalls.
    void SetBool(const std::string& key, bool value, bool flush) override {
        bools[key] = value;
        writes.push_back({key, value, flush});
    }
    void Remove(const std::string& key) override { bools.erase(key); }
    void DeleteAll() override { bools.clear(); }
    // The keys come out sorted, because they are read from a std::map, and not in the order they
    // were written.
    std::vector<std::string> GetKeys() override {
        std::vector<std::string> keys;
        for (const auto& [k, v] : bools) {
            keys.push_back(k);
        }
        return keys;
    }
    // Counts explicit calls to persist. To find flushes asked for through SetBool, look at the
    // flush field in writes.
    void PersistData() override { ++persistDataCalls; }
    bool HasKey(const std::string& key) const override { return bools.count(key) != 0; }
    // The setters for types other than bool drop their value, so these getters give back the
    // caller's default: SetInt of 5 followed by GetInt with default 0 yields 0.
    float GetFloat(const std::string&, float def) override { return def; }
    std::int64_t GetLong(const std::string&, std::int64_t def) override { return def; }
    std::int32_t GetInt(const std::string&, std::int32_t def) override { return def; }
    std::string GetString(const std::string&, const std::string& def) override { return def; }
    bool GetBool(const std::string& key, bool def) override {
        // Looked up with find because operator[] would insert a missing key as false, and HasKey
        // and GetKeys would then report a key that was never written.
        auto it = bools.find(key);
        return it == bools.end() ? def : it->second;
    }
};

// Answers the app-tracking queries from one status, as the core compliance service does.
using FakeCoreCompliance = ComplianceTest::FakeTrackingCompliance;

// The CCPA side of the compliance service: a status, and its change event.
class FakeCompliance final : public AbstractService, public Compliance::IComplianceService {
public:
    Compliance::ConsentStatus ccpa = Compliance::ConsentStatus::NoResponse;
    std::vector<ComplianceEventHandler> ccpaHandlers;
    // Set this before the subscriber is constructed or started to exercise its failure path. The
    // throw comes before the handler is stored, so ccpaHandlers stays as it was.
    bool failSubscription = false;

    // Sets the status and raises the change event.
    void ChangeCCPA(Compliance::ConsentStatus status) {
        // The status changes before the handlers run, so a handler that asks GetCCPAConsentStatus
        // or IsCCPADenied gets the same answer as its event argument.
        ccpa = status;
        // The loop runs over a copy because a handler may subscribe or unsubscribe while it is
        // being called, which would invalidate iterators into ccpaHandlers. A handler removed
        // during the round is still called in that round, and one added waits for the next change.
        auto handlers = ccpaHandlers;
        for (const auto& h : handlers) {
            h(*this, Compliance::ComplianceEventArgs(status, "4.0.0"));
        }
    }

    void Awake() override {}
    void Start() override {}
    void Destroy() override {}
    void AddOnBootChecksCompleted(const ComplianceEventHandler&) override {}
    void RemoveOnBootChecksCompleted(const ComplianceEventHandler&) override {}
    void AddOnCCPAConsentChanged(const ComplianceEventHandler& h) override {
        if (failSubscription) {
            throw std::runtime_error("compliance unavailable");
        }
        ccpaHandlers.push_back(h);
    }
    void RemoveOnCCPAConsentChanged(const ComplianceEventHandler& h) override {
        // Removes each handler equal to h, so a handler added twice is gone after one call. When
        // nothing matches, the list stays as it is.
        ccpaHandlers.erase(std::remove(ccpaHandlers.begin(), ccpaHandlers.end(), h), ccpaHandlers.end());
    }
    void AddOnGDPRConsentChanged(const ComplianceEventHandler&) override {}
    void RemoveOnGDPRConsentChanged(const ComplianceEventHandler&) override {}
    void ShowPrivacyPolicySettings() override {}
    void OverrideRollbackTimeScaleValue(float) override {}
    Compliance::ConsentStatus GetCCPAConsentStatus() override { return ccpa; }
    // GDPR is fixed as accepted and not applicable, which leaves the CCPA status as the one input
    // that decides the compliance answers below.
    Compliance::ConsentStatus GetGDPRConsentStatus() override { return Compliance::ConsentStatus::Accept; }
    bool IsGDPRApplies() override { return false; }
    bool IsCCPADenied() override { return ccpa == Compliance::ConsentStatus::Deny; }
    bool IsAnyComplianceApplies() override { return IsCCPADenied(); }
    Compliance::ConsentStatus GetCurrentComplianceConsentStatus() override { return ccpa; }
};

// One log line of the social services: level, category below "Corvane.Framework.Services.SocialNetwork."
// and message.
struct LogLine {
    std::string level;
    std::string category;
    std::string message;
};

class SocialFixture : public TestSupport::SingletonTest {
protected:
    // Used twice: as the logger whose level is lowered to Debug in SetUp, and as the prefix by
    // which Lines picks out entries. The two have to agree, or Debug lines would be missing from
    // the results.
    static constexpr const char* kRoot = "Corvane.Framework.Services.SocialNetwork";
    using Service = Facebook::FacebookService;
    using Listener = Facebook::FacebookService::FacebookCoreCCPAListenerService;

    void SetUp() override {
        SingletonTest::SetUp();
        // The capture is opened before the player so that whatever the engine logs from the
        // player's creation onward is recorded.
        capture.emplace();
        player.emplace();
        Corvane::Framework::Logging::Logger::Factory::Create(kRoot).Level(
            Corvane::Framework::Logging::LogLevel::Debug);
        // The fakes go in before a test can construct the service, so its first use of the SDK or
        // the plugin already meets them.
        Sdk::SocialSdk::Install(sdk);
        Corvane::Framework::Services::SocialNetwork::AppleSignIn::Plugin::SignInPlugin::Install(plugin);
    }
    void TearDown() override {
        // The fixture gives up the service first, while the player and the log capture still
        // exist, in case its destruction touches the engine or logs. The base class is torn down
        // last, mirroring SetUp.
        service.reset();
        player.reset();
        Engine::WebBackend::Install(nullptr);
        capture.reset();
        SingletonTest::TearDown();
    }

    // Runs n frames of 1/60 second, so Frames(60) advances the player by about one second.
    void Frames(int n) {
        for (int i = 0; i < n; ++i) {
            player->Step(1.0f / 60.0f);
        }
    }

    // Pins the framework clock to the given epoch seconds.
    void PinClock(std::int64_t seconds) {
        // The override reads nowSeconds on each call, so a test can move time later by assigning
        // the field. The clock is given milliseconds: 5 seconds reads as 5000. The lambda captures
        // the fixture, so the override is valid just as long as the fixture lives.
        nowSeconds = seconds;
        ::Base::Clock::SetOverride([this] { return nowSeconds * 1000; });
    }

    // Registers the three stand-ins (the compliance one unless left out).
    void RegisterDependencies(bool withCompliance = true) {
        // The dependencies are loaded as one batch, and before Register, so that the social
        // service finds them in the locator. Leaving out compliance gives a test the case of an
        // absent service.
        ServiceBatch batch;
        batch.Add<Persistence::IPersistencyService>(persistence)
            .Add<CoreCompliance::IQNDLCoreComplianceService>(coreCompliance);
        if (withCompliance) {
            batch.Add<Compliance::IComplianceService>(compliance);
        }
        (void)ServiceLocator::Instance().LoadServices(batch);
    }

    // Constructs and registers the social service as the game does; true when it was registered.
    bool Register(std::optional<std::vector<std::string>> read = std::nullopt,
                  std::optional<std::vector<std::string>> publish = std::nullopt,
                  bool disableLimitedLogin = false) {
        // A missing permission list (nullopt) and an empty one are passed on as different values.
        // The load result is discarded and the locator is asked instead, so the answer reflects
        // what is really registered.
        service = std::make_shared<Service>(std::move(read), std::move(publish), disableLimitedLogin);
        (void)ServiceLocator::Instance().LoadServices(
            ServiceBatch().Add<Facebook::IFacebookService>(service));
        return ServiceLocator::Instance().HasService<Facebook::IFacebookService>();
    }

    // Everything up to the SDK's initialisation, as the game's first batch does it.
    void Boot(std::optional<std::vector<std::string>> read = std::nullopt) {
        RegisterDependencies();
        // A failed ASSERT in a helper returns from the helper and not from the test body.
        // Initialize is then skipped, but the test goes on unless it checks for a fatal failure
        // itself.
        ASSERT_TRUE(Register(std::move(read)));
        service->Initialize();
    }

    // The fixture does not register this service itself, so what comes back depends on what the
    // social service has put into the locator by then.
    std::shared_ptr<Listener> ListenerService() { return ServiceLocator::Instance().GetService<Listener>(); }

    // A standard login's token for user "me-1" with the permissions.
    static std::shared_ptr<const Sdk::AccessToken> Token(std::vector<std::string> permissions,
                                                         std::string text = "tok-secret-1") {
        // The user id is fixed, while the token text can be varied, so two tokens of the same user
        // can be told apart. The token is const and shared, so the fake SDK and a test can hold
        // the same one.
        return std::make_shared<const Sdk::AccessToken>(
            Sdk::AccessToken{std::move(text), "me-1", std::move(permissions)});
    }
    // The SDK holds a standard login.
    void LoggedIn(std::vector<std::string> permissions) {
        // The flag and the token are set together. Changing one alone would describe an SDK that
        // is logged in without a token, or the reverse.
        sdk->loggedIn = true;
        sdk->accessToken = Token(std::move(permissions));
    }

    // The social services' log lines, in order.
    std::vector<LogLine> Lines() const {
        // The captured entries are parsed afresh on each call, so a result is a snapshot and does
        // not grow with later log lines.
        std::vector<LogLine> out;
        // The trailing dot demands a category below the root. An entry logged under the root
        // category itself has a bracket there and is skipped.
        const std::string root = std::string("] [") + kRoot + ".";
        for (const Engine::LogEntry& entry : capture->Sink().Entries()) {
            std::size_t zv = entry.text.find("[ZV] [");
            std::size_t at = entry.text.find(root);
            if (zv == std::string::npos || at == std::string::npos) {
                continue;
            }
            // The tag "[ZV] [" is 6 characters long, so the level starts at zv + 6. For "[ZV]
            // [DEBUG] [..." with zv 0, the level starts at 6, the bracket is at 11, and 11 - 0 - 6
            // gives the 5 characters of DEBUG.
            std::size_t levelEnd = entry.text.find(']', zv + 6);
            std::size_t catStart = at + root.size();
            std::size_t catEnd = entry.text.find("] ", catStart);
            std::string message = entry.text.substr(catEnd + 2);
            // A closing colour tag of 8 characters is cut off the end, so expected messages can be
            // written without markup. The size is tested first because size() - 8 is unsigned and
            // would wrap round for a shorter message.
            if (message.size() >= 8 && message.compare(message.size() - 8, 8, "</color>") == 0) {
                message.resize(message.size() - 8);
            }
            out.push_back({entry.text.substr(zv + 6, levelEnd - zv - 6),
                           entry.text.substr(catStart, catEnd - catStart), message});
        }
        return out;
    }
    // "LEVEL message" of the lines of one category (below the social root).
    std::vector<std::string> LinesOf(const std::string& category) const {
        std::vector<std::string> out;
        for (const LogLine& line : Lines()) {
            // The category must match exactly: asking for "A" does not return lines of "A.B".
            if (line.category == category) {
                out.push_back(line.level + " " + line.message);
            }
        }
        return out;
    }
    std::size_t CountLines(const std::string& level, const std::string& message) const {
        std::size_t n = 0;
        for (const LogLine& line : Lines()) {
            // Level and message must both match in full, while the category is ignored, so equal
            // lines from different categories are counted together.
            if (line.level == level && line.message == message) {
                ++n;
            }
        }
        return n;
    }
    // Every line the engine logged, of any source.
    std::string AllLogText() const {
        // Nothing is filtered or stripped here, unlike in Lines. That suits a check that some text
        // appears nowhere in the log, whichever logger or level wrote it.
        std::string all;
        for (const Engine::LogEntry& entry : capture->Sink().Entries()) {
            all += entry.text;
            all += '\n';
        }
        return all;
    }

    // Mutable because the const log helpers reach the sink through it. It holds a value between
    // SetUp and TearDown, and the helpers dereference it without a check.
    mutable std::optional<Engine::ScopedLogCapture> capture;
    std::optional<Engine::Player> player;
    // GoogleTest constructs a new fixture object for each test, so these fakes start fresh and
    // carry no state from one test to the next.
    std::shared_ptr<Sdk::FakeSocialSdk> sdk = std::make_shared<Sdk::FakeSocialSdk>();
    std::shared_ptr<Corvane::Framework::Services::SocialNetwork::AppleSignIn::Plugin::FakeSignInPlugin>
        plugin = std::make_shared<
            Corvane::Framework::Services::SocialNetwork::AppleSignIn::Plugin::FakeSignInPlugin>();
    std::shared_ptr<FakePersistence> persistence = std::make_shared<FakePersistence>();
    std::shared_ptr<FakeCoreCompliance> coreCompliance = std::make_shared<FakeCoreCompliance>();
    std::shared_ptr<FakeCompliance> compliance = std::make_shared<FakeCompliance>();
    // Empty until Register runs, so a test has to call Register or Boot before it uses this
    // pointer.
    std::shared_ptr<Service> service;
    std::int64_t nowSeconds = 0;
};

}  // namespace SocialTest
