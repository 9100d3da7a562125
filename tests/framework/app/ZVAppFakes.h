/*
 * Fakes for the services that start-up boots, together with a factory that hands them out. A test
 * sets the public fields of a FakeSet, passes its Factory() to the app's configuration and then
 * steps frames. As services start they write to one shared journal, so its order is the order of
 * start-up across all tiers. Core compliance and compliance then raise their signals on the frames
 * listed in their fields, which moves the boot on. Fields that Start reads must be set before
 * Init, and the set must stay at its address while the factory is in use.
 */
#pragma once

// Stand-ins for the services of the other subsystems that start-up boots. Each notes in a shared
// journal, as "Name@frame", the frame on which it started; the compliance fakes raise their
// start-up signals on chosen frames through tasks of the scene hub.

#include <algorithm>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

#include "engine/Coroutine.h"
#include "engine/Time.h"
#include "framework/app/ZVAppServiceFactory.h"
#include "framework/core/Scene/SceneAttachment.h"
#include "framework/core/Services/Base/AbstractService.h"
#include "framework/core/Services/Base/ServiceDependency.h"
#include "framework/interfaces/Core/Compliance/IQNDLCoreComplianceService.h"
#include "framework/interfaces/Services/ABTest/IABTestService.h"
#include "framework/interfaces/Services/Analytics/IAnalyticsService.h"
#include "framework/interfaces/Services/Attribution/IQNDLAttributionService.h"
#include "framework/interfaces/Services/Compliance/IComplianceService.h"
#include "framework/interfaces/Services/Instruments/IInstrumentsService.h"
#include "framework/interfaces/Services/User/IUserService.h"
#include "tests/support/SilentAnalyticsService.h"

namespace ZVAppFakes {

namespace Att = Corvane::Framework::AppTrackingTransparency;
namespace CoreCompliance = Corvane::Framework::Core::Compliance;
namespace Svc = Corvane::Framework::Services;
using Corvane::Framework::Core::App::ZVAppServiceFactory;
using Corvane::Framework::Core::Services::Base::AbstractService;
using Corvane::Framework::Core::Services::Base::IService;
using Corvane::Framework::Core::Services::Base::ServiceDependency;

using Journal = std::vector<std::string>;

// A list of handlers with the add/remove-by-identity semantics of the interfaces.
template <class H>
class Handlers {
public:
    // The same handler may be added twice; it is then called twice and needs two removals.
    void Add(const H& h) { list_.push_back(h); }
    // Takes out one entry, the latest equal one, and ignores a handler that is not in the list.
    void Remove(const H& h) {
        auto it = std::find(list_.rbegin(), list_.rend(), h);
        if (it != list_.rend()) {
            // A reverse iterator's base() points one element past it, hence the step by std::next.
            // With the list a, b, a, removing a finds index 2, next and base give index 2 again,
            // and a, b remain.
            list_.erase(std::next(it).base());
        }
    }
    template <class... A>
    void Raise(A&&... args) const {
        // Handlers may add or remove entries while being called, which would invalidate iterators
        // into the live list. The copy means that a handler removed during the round is still
        // called in it, and one added waits for the next raise.
        auto snapshot = list_;
        for (const H& h : snapshot) {
            // Arguments are passed as they are, not forwarded: a handler that moved from one would
            // leave it empty for those after it.
            h(args...);
        }
    }
    std::size_t Count() const { return list_.size(); }

private:
    // Remove compares entries, so the handler type must support ==; a bare std::function would not
    // do.
    std::vector<H> list_;
};

// Raises fn on each of the given frames: at once for a frame that has come already (that is, while
// the service starts inside its tier's load), otherwise from a hub task on that frame.
template <class F>
void RaiseOnFrames(const std::vector<int>& frames, F fn) {
    // Frames are taken one by one, so the order of the list does not matter and a frame listed
    // twice raises twice. With {3, 1} on frame 1, the 1 raises at once and the 3 two frames later.
    for (int frame : frames) {
        if (frame <= Engine::Time::frameCount()) {
            fn();
        } else {
            // The frame and the function are parameters of the coroutine, not captures. Parameters
            // are copied into the coroutine's own state, while captures would live in the lambda
            // object, which is gone after this statement. Whatever fn points to must still exist
            // on its frame; the callers here capture their service.
            Corvane::Framework::Core::Scene::SceneAttachment::AttachCoroutine(
                [](int at, F f) -> Engine::Coroutine {
                    // Checks before waiting and compares with <, so the task also ends if the
                    // frame number has gone past the target.
                    while (Engine::Time::frameCount() < at) {
                        co_await Engine::NextFrame{};
                    }
                    f();
                }(frame, fn));
        }
    }
}

// What all fakes share: the journal entry on Start, and a Start that may fail.
class FakeBase : public AbstractService {
public:
    FakeBase(std::shared_ptr<Journal> journal, std::string name)
        : journal_(std::move(journal)), name_(std::move(name)) {}

    // Set before start-up to make Note throw. Code after Note in a Start, such as the raising of
    // signals, is then not reached.
    bool failStart = false;

protected:
    void Note() {
        // The entry is written before the throw, so a service that fails to start still appears in
        // the journal.
        journal_->push_back(name_ + "@" + std::to_string(Engine::Time::frameCount()));
        if (failStart) {
            throw std::runtime_error(name_ + " cannot start");
        }
    }

private:
    // Shared with the other fakes of the set, so entries of different services are interleaved in
    // the order they happened.
    std::shared_ptr<Journal> journal_;
    std::string name_;
};

class FakeUserService final : public FakeBase, public Svc::User::IUserService {
public:
    using FakeBase::FakeBase;
    void Awake() override {}
    void Start() override { Note(); }
    void Destroy() override {}
    std::string GetUserId() override { return "0123456789abcdef0123456789abcdef"; }
    // Fixed; a test that needs an older installation has to supply its own user service.
    bool IsFirstInstall() override { return true; }
};

// The real service derives its answers from settings and device; here each is a field that a test
// sets. The fields are independent, so nothing keeps them consistent.
class FakeCoreComplianceService final : public FakeBase, public CoreCompliance::IQNDLCoreComplianceService {
public:
    using FakeBase::FakeBase;

    // Frames on which OnServiceInitialized is raised.
    std::vector<int> readyFrames{1};
    // The app-tracking answers.
    bool supported = false;
    // Feeds two answers at once: whether the analytics SDK may load and whether tracking consent
    // is authorized.
    bool authorized = true;
    bool deniedOrRestricted = false;
    // Not linked to the flags above. By default the status is NotDetermined although authorized is
    // true, so a test of a given consent state sets both.
    Att::AppTrackingAuthorizationStatus status = Att::AppTrackingAuthorizationStatus::NotDetermined;
    bool onboardingShownBefore = false;

    Handlers<ServiceInitializedHandler> ready;
    Handlers<ConsentChangedHandler> consentChanged;

    // Only tells the subscribers. The status field and the flags keep their values, so a handler
    // that asks the service again gets the old answer unless the test changed them first.
    void RaiseConsentChanged(Att::AppTrackingAuthorizationStatus s) { consentChanged.Raise(*this, s); }

    void Awake() override {}
    void Start() override {
        Note();
        // A listed frame that has already come raises inside Start, so subscribers must be added
        // before the service starts or they miss the signal.
        RaiseOnFrames(readyFrames, [this] { ready.Raise(); });
    }
    void Destroy() override {}

    void AddOnServiceInitialized(const ServiceInitializedHandler& h) override { ready.Add(h); }
    void RemoveOnServiceInitialized(const ServiceInitializedHandler& h) override { ready.Remove(h); }
    void AddOnAppleAppTrackingTransparencyConsentChanged(const ConsentChangedHandler& h) override {
        consentChanged.Add(h);
    }
    void RemoveOnAppleAppTrackingTransparencyConsentChanged(const ConsentChangedHandler& h) override {
        consentChanged.Remove(h);
    }
    std::shared_ptr<CoreCompliance::Services::PersonalDataAccess::IQNDLPersonalDataAccessService>
    PersonalDataAccessService() override {
        // This fake has no personal data part, so code that runs against it must not use the
        // result without a check.
        return nullptr;
    }
    // True from the beginning, even before the ready signal. What start-up waits for in these
    // tests is the signal, not this answer.
    bool Initialized() override { return true; }
    bool IsAnalyticsMMPSDKLoadAuthorized() override { return authorized; }
    bool IsIDFAAccessAuthorized() override { return true; }
    bool IsAppleAppTrackingTransparencyOnBoardingDisplayedOnAppStartBefore() override {
        return onboardingShownBefore;
    }

    bool IsAppleAppTrackingSupportedOnCurrentDevice() override { return supported; }
    void ShowAppleAppTrackingTransparencyPopup(OnboardingViewController) override {}
    void RequestUserConsentForAppleAppTrackingTransparency(OnboardingViewController) override {}
    void OpenAppleAppTrackingTransparencyPreferencesInSettings() override {}
    bool IsAppleAppTrackingTransparencyConsentAuthorized() override { return authorized; }
    bool IsAppleAppTrackingTransparencyConsentDeniedOrRestricted() override { return deniedOrRestricted; }
    Att::AppTrackingAuthorizationStatus AppleAppTrackingTransparencyUserConsentStatus() override {
        return status;
    }
};

// Everything but Start and TrackEvent comes from the silent base, so other analytics calls leave
// no trace here.
class FakeAnalyticsService final : public TestSupport::BasicSilentAnalyticsService<FakeBase> {
public:
    using BasicSilentAnalyticsService::BasicSilentAnalyticsService;
    using TextMap = Svc::Analytics::AnalyticsTextMap;

    struct Tracked {
        std::string name;
        // Empty when the event was sent without data, which keeps that case apart from an event
        // with an empty map.
        std::optional<TextMap> data;
    };
    // Grows for as long as the fake lives; a test interested in one call clears it first.
    std::vector<Tracked> tracked;

    void Start() override { Note(); }

    void TrackEvent(const std::string& eventName, const TextMap* eventData) override {
        // The map is copied because the pointer belongs to the caller and may not outlast the
        // call.
        tracked.push_back({eventName, eventData ? std::optional<TextMap>(*eventData) : std::nullopt});
    }
};

// Registered under its own class, as the engine compliance listener is.
class FakeComplianceListener final : public FakeBase, public IService {
public:
    // UnderOwnClass is given only the type, so there are no arguments to pass a journal with. The
    // constructor reads the static one instead.
    FakeComplianceListener() : FakeBase(CurrentJournal(), "Listener") {}
    void Awake() override {}
    void Start() override { Note(); }
    void Destroy() override {}

    // The journal a listener made by ZVAppServiceFactory::UnderOwnClass writes to.
    static std::shared_ptr<Journal>& CurrentJournal() {
        // Lives for the whole process and is returned by reference so that each new FakeSet can
        // redirect it. A listener keeps the journal that was current when it was made.
        static std::shared_ptr<Journal> journal = std::make_shared<Journal>();
        return journal;
    }
};

class FakeAttributionService final : public FakeBase, public Svc::Attribution::IQNDLAttributionService {
public:
    using FakeBase::FakeBase;
    void Awake() override {}
    void Start() override { Note(); }
    void Destroy() override {}
    // Handlers are dropped, so no signal-sent callback comes from this fake.
    void AddOnApplicationAttributionSignalSent(const SignalSentHandler&) override {}
    void RemoveOnApplicationAttributionSignalSent(const SignalSentHandler&) override {}
    bool IsFirstInstallSession() override { return true; }
    std::int64_t GetFirstInstallTimestamp() override { return 1700000000; }
    void RegisterAttributionEvent(const std::string&, const std::string&, const Base::Value&) override {}
    void SendAttributionEvent(const std::string&, const EventParameters*) override {}
};

class FakeInstrumentsService final : public FakeBase, public Svc::Instruments::IInstrumentsService {
public:
    using FakeBase::FakeBase;
    void Awake() override {}
    void Start() override { Note(); }
    void Destroy() override {}
    // The error callback runs before the call returns and the success callback is ignored, so
    // callers take their failure path at once, without stepping a frame.
    void GetPublicIp(PublicIpCallback, ErrorCallback error) override { error(); }
    void GetPublicIpAndLocation(PublicIpAndLocationCallback, ErrorCallback error) override { error(); }
    void GetServerTimestamp(ServerTimestampCallback, ErrorCallback error) override { error(); }
};

// A service type that nothing declares, for a broken dependency.
class IUndeclaredService : public IService {};

class FakeComplianceService final : public FakeBase, public Svc::Compliance::IComplianceService {
public:
    FakeComplianceService(std::shared_ptr<Journal> journal,
                          Svc::Compliance::ComplianceServiceConsts::DeleteDataFromDevice del)
        : FakeBase(std::move(journal), "Compliance"), onDeleteDataFromDevice(std::move(del)) {}

    // Frames on which OnBootChecksCompleted is raised.
    std::vector<int> bootFrames{2};
    // Kept public so that a test can invoke the deletion callback that start-up handed to the
    // slot.
    Svc::Compliance::ComplianceServiceConsts::DeleteDataFromDevice onDeleteDataFromDevice;
    Handlers<ComplianceEventHandler> bootChecksCompleted;
    // Present only to break the batch (see IUndeclaredService).
    std::optional<ServiceDependency<IUndeclaredService>> undeclared;

    void Awake() override {}
    void Start() override {
        Note();
        RaiseOnFrames(bootFrames, [this] {
            // The event carries an accepted consent. The status getters below do not reflect it;
            // they return a value-initialized status.
            bootChecksCompleted.Raise(
                *this, Svc::Compliance::ComplianceEventArgs(Svc::Compliance::ConsentStatus::Accept, "4.0.0"));
        });
    }
    void Destroy() override {}

    void AddOnBootChecksCompleted(const ComplianceEventHandler& h) override { bootChecksCompleted.Add(h); }
    void RemoveOnBootChecksCompleted(const ComplianceEventHandler& h) override {
        bootChecksCompleted.Remove(h);
    }
    // Only the boot-check event is backed by a list. Consent-change handlers for both laws are
    // dropped and are not called.
    void AddOnCCPAConsentChanged(const ComplianceEventHandler&) override {}
    void RemoveOnCCPAConsentChanged(const ComplianceEventHandler&) override {}
    void AddOnGDPRConsentChanged(const ComplianceEventHandler&) override {}
    void RemoveOnGDPRConsentChanged(const ComplianceEventHandler&) override {}
    void ShowPrivacyPolicySettings() override {}
    void OverrideRollbackTimeScaleValue(float) override {}
    Svc::Compliance::ConsentStatus GetCCPAConsentStatus() override { return {}; }
    Svc::Compliance::ConsentStatus GetGDPRConsentStatus() override { return {}; }
    bool IsGDPRApplies() override { return false; }
    bool IsCCPADenied() override { return false; }
    bool IsAnyComplianceApplies() override { return false; }
    Svc::Compliance::ConsentStatus GetCurrentComplianceConsentStatus() override { return {}; }
};

class FakeABTestService final : public FakeBase, public Svc::ABTest::IABTestService {
public:
    using FakeBase::FakeBase;

    Handlers<TestEventHandler> registerSuccess;
    Handlers<TestErrorHandler> registerFail;
    Handlers<TestEventHandler> exitTest;
    Handlers<BootFlowCompletedHandler> bootFlowCompleted;
    // Subscriber counts seen by Start: success, fail, exit, boot flow.
    std::vector<std::size_t> subscribersAtStart;
    // Raise every event once from Start.
    bool raiseAllAtStart = false;

    void Awake() override {}
    void Start() override {
        // Counted before Note, so the numbers are there even if the start is made to fail. They
        // show whether start-up subscribed before starting the service; each Start replaces them.
        subscribersAtStart = {registerSuccess.Count(), registerFail.Count(), exitTest.Count(),
                              bootFlowCompleted.Count()};
        Note();
        if (raiseAllAtStart) {
            // The events come in the order success, fail, exit, boot flow. The test data in the
            // event arguments is null, so handlers see events without an instance behind them.
            registerSuccess.Raise(*this, Svc::ABTest::ABTestEventArgs(nullptr));
            registerFail.Raise(*this, Svc::ABTest::ABTestErrorArgs(904, "INVALID_JSON"));
            exitTest.Raise(*this, Svc::ABTest::ABTestEventArgs(nullptr));
            bootFlowCompleted.Raise(*this);
        }
    }
    void Destroy() override {}

    void AddOnRegisterTestSuccess(const TestEventHandler& h) override { registerSuccess.Add(h); }
    void RemoveOnRegisterTestSuccess(const TestEventHandler& h) override { registerSuccess.Remove(h); }
    void AddOnRegisterTestFail(const TestErrorHandler& h) override { registerFail.Add(h); }
    void RemoveOnRegisterTestFail(const TestErrorHandler& h) override { registerFail.Remove(h); }
    void AddOnExitTest(const TestEventHandler& h) override { exitTest.Add(h); }
    void RemoveOnExitTest(const TestEventHandler& h) override { exitTest.Remove(h); }
    void AddOnBootFlowCompleted(const BootFlowCompletedHandler& h) override { bootFlowCompleted.Add(h); }
    void RemoveOnBootFlowCompleted(const BootFlowCompletedHandler& h) override {
        bootFlowCompleted.Remove(h);
    }
    std::shared_ptr<Svc::ABTest::ABTestInstanceData> GetRegisteredTest() override { return nullptr; }
    bool IsInABTest() override { return false; }
    bool IsABTestLoading() override { return false; }
    // Together with the answers above this describes loading that is finished with no test
    // assigned.
    bool IsABTestLoaded() override { return true; }
    bool ForceToExitCurrentTest() override { return true; }
};

class FakeOnboardingViewController final : public CoreCompliance::IQNDLAppleTrackingOnboardingViewController {
public:
    // The handler is not kept and Show does nothing, so an onboarding shown through this
    // controller does not complete.
    void AddOnComplete(const CompleteHandler&) override {}
    void RemoveOnComplete(const CompleteHandler&) override {}
    void Show(CoreCompliance::IQNDLCoreComplianceService&) override {}
    void Dispose(bool, Att::AppTrackingAuthorizationStatus) override {}
};

// The fakes a test works with, and a factory whose every slot makes one of them.
struct FakeSet {
    // Must stay the first member: members are initialized in the order of declaration, and the
    // fakes below are built with this pointer.
    std::shared_ptr<Journal> journal = std::make_shared<Journal>();
    std::shared_ptr<FakeUserService> user = std::make_shared<FakeUserService>(journal, "User");
    std::shared_ptr<FakeCoreComplianceService> coreCompliance =
        std::make_shared<FakeCoreComplianceService>(journal, "CoreCompliance");
    std::shared_ptr<FakeAnalyticsService> analytics =
        std::make_shared<FakeAnalyticsService>(journal, "Analytics");
    std::shared_ptr<FakeAttributionService> attribution =
        std::make_shared<FakeAttributionService>(journal, "Attribution");
    std::shared_ptr<FakeInstrumentsService> instruments =
        std::make_shared<FakeInstrumentsService>(journal, "Instruments");
    std::shared_ptr<FakeABTestService> abTest = std::make_shared<FakeABTestService>(journal, "ABTest");
    // Made by its slot, with the callback the slot is given.
    std::shared_ptr<FakeComplianceService> compliance;
    // Copied to the compliance fake when its slot runs. Changing it later has no effect on a
    // service already made; use the service's own field then, before its Start.
    std::vector<int> bootFrames{2};
    bool complianceBrokenDependency = false;

    // Points the listener's static journal at this set's journal. With several sets alive, the one
    // constructed last gets the listener's entries.
    FakeSet() { FakeComplianceListener::CurrentJournal() = journal; }

    ZVAppServiceFactory Factory() {
        ZVAppServiceFactory f;
        // The lambdas capture this set by address, so it has to outlive the factory and its
        // copies. They return the existing fake, so calling a slot twice gives the same object.
        f.UserService = [this] { return user; };
        f.CoreComplianceService = [this] { return coreCompliance; };
        f.AnalyticsService = [this] { return analytics; };
        f.EngineComplianceListenerService = ZVAppServiceFactory::UnderOwnClass<FakeComplianceListener>();
        f.AttributionService = [this] { return attribution; };
        f.InstrumentsService = [this] { return instruments; };
        // Unlike the other fakes, this one cannot exist beforehand because it needs the callback.
        // The set's pointer is therefore null until start-up calls the slot, and a second call
        // replaces it.
        f.ComplianceService = [this](Svc::Compliance::ComplianceServiceConsts::DeleteDataFromDevice del) {
            compliance = std::make_shared<FakeComplianceService>(journal, std::move(del));
            compliance->bootFrames = bootFrames;
            if (complianceBrokenDependency) {
                // Adds a dependency on a service type that nothing registers, with the fake as its
                // owner. It has to be in place before the service is returned to start-up.
                compliance->undeclared.emplace(compliance.get());
            }
            return compliance;
        };
        f.ABTestService = [this] { return abTest; };
        return f;
    }
};

}  // namespace ZVAppFakes
