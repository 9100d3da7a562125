/*
 * Runs the user's membership of one A/B test, from start-up to exit. Awake loads the persisted
 * records and has to come before Start, which either asks for the state of the test already held
 * or registers for a new one; the replies then drive the rest. Each finished flow passes through
 * one of the Finish methods, which set the loading flags, raise the matching event and then the
 * boot-flow event. The current instance, the history and the list of unconfirmed forced exits are
 * written to persistence as they change, so that a later run can resume.
 */
#include "framework/abtest/ABTestService.h"

#include <exception>
#include <utility>

#include "base/Text.h"
#include "framework/abtest/ABTestServiceConsts.h"
#include "framework/abtest/ABTestServiceContextDef.h"
#include "framework/abtest/CorvaneABTestApiAdapter.h"
#include "framework/analytics/AnalyticsService.h"
#include "framework/core/Chrono/DateTimeUtils.h"
#include "framework/core/Exceptions/ZVCoreErrors.h"
#include "framework/core/Exceptions/ZVExceptionHelper.h"
#include "framework/core/Infra/ApplicationInfo.h"
#include "framework/core/Net/Rest/Response/RestErrorResponse.h"
#include "framework/core/Net/Rest/RestAdapterData.h"

namespace Corvane::Framework::Services::ABTest {

namespace {

using Consts = ABTestServiceConsts;
using Status = ABTestServiceConsts::TestInstanceStatus;
using Reason = ABTestServiceConsts::TestRejectReason;
using Codes = ABTestServiceConsts::ClientErrorCodes;
using Core::Exceptions::ZVCoreErrors;
using Core::Exceptions::ZVExceptionHelper;

constexpr const char* kEventsNotAssigned =
    "Events were not assigned, they must be assigned beforeloading the service through the ServiceLocator";

// Gives a reference, to a static empty string when there is no value, so callers need no null
// check. The optional has to outlive the result: the reference taken from a reply's field is good
// for as long as the reply is.
const std::string& TextOf(const std::optional<std::string>& text) {
    static const std::string empty;
    return text ? *text : empty;
}

// A missing text matches nothing, not even an empty value.
bool Is(const std::optional<std::string>& text, const char* value) {
    return text && *text == value;
}

std::string BuildNumberText() {
    std::string text;
    ::Base::AppendInt(text, Core::Infra::ApplicationInfo::BuildNumber());
    return text;
}

// The record of a persisted text; throws a coded JSON error naming the key when it cannot be read.
template <class F>
auto ParsePersisted(const char* key, const std::string& text, F&& parse) {
    // Only JSON exceptions are translated; others pass through unchanged. Nothing is returned on
    // failure, so the caller's assignment does not happen and its old record stays.
    try {
        return parse(text);
    } catch (const nlohmann::json::exception& e) {
        throw ZVExceptionHelper::CreateException(
            ZVCoreErrors::JsonParseError,
            std::string("Local persisted data under '") + key + "' cannot be read: " + e.what());
    }
}

}  // namespace

// Passing no adapter leaves the choice to Awake, which then builds the default one.
ABTestService::ABTestService() : ABTestService(nullptr) {}

ABTestService::ABTestService(std::shared_ptr<IABTestApiAdapter> apiAdapter)
    : AbstractService(std::make_shared<ABTestServiceContextDef>()), _apiAdapter(std::move(apiAdapter)) {}

ABTestService::~ABTestService() = default;

// ---- start-up ------------------------------------------------------------------------------------

void ABTestService::Awake() {
    // The flags are cleared before anything is loaded. Persisted text that cannot be read makes
    // this method throw, because ParsePersisted rethrows the JSON error as a coded one.
    ReadTestImplementationsFromContext();
    _isAbTestLoading = false;
    _isAbTestLoaded = false;
    // An adapter given to the constructor is kept. Destroy releases it, so a later Awake would
    // build the default adapter instead.
    if (!_apiAdapter) {
        _apiAdapter = std::make_shared<CorvaneABTestApiAdapter>(Core::Network::Rest::RestAdapterData(
            Consts::ServiceModuleName, Consts::SdkVersion, std::string(), Consts::Api::UrlMappings(), false));
    }
    ReadLocalABTestServiceConfigData();
    ReadLocalABTestInstanceData();
}

void ABTestService::ReadTestImplementationsFromContext() {
    const std::optional<Consts::Config::TestImplementationList> list = Consts::Config::TestImplementations();
    if (!list) {
        return;
    }
    // Null entries are skipped. The map is keyed by slug, so of two implementations with the same
    // slug the later one is used.
    for (const std::shared_ptr<IABTest>& implementation : *list) {
        if (implementation) {
            _testImplMap.insert_or_assign(implementation->TestSlug(), implementation);
        }
    }
    logger().Info("Read KEY__TEST_IMPLEMENTATIONS from context with {0} implementations.", list->size());
}

void ABTestService::ReadLocalABTestServiceConfigData() {
    const std::string text =
        _persistenceService->GetString(Consts::PersistencyABTestServiceConfig, std::string());
    // The fresh record says that register was never called and that no forced exit is pending; it
    // stands whenever nothing was stored.
    if (!_abTestServiceConfigData) {
        _abTestServiceConfigData = std::make_shared<ABTestConfigData>(-1, std::nullopt);
    }
    if (!text.empty()) {
        std::shared_ptr<ABTestConfigData> read =
            ParsePersisted(Consts::PersistencyABTestServiceConfig, text,
                           [](const std::string& t) { return ABTestConfigData::FromJson(t); });
        // The JSON literal null keeps the fresh record.
        if (read) {
            _abTestServiceConfigData = std::move(read);
        }
        logger().Info("Local persisted ab test service configuration data read [{0}]", text);
    }
}

void ABTestService::ReadLocalABTestInstanceData() {
    const std::string text =
        _persistenceService->GetString(Consts::PersistencyCurrentABTestInstance, std::string());
    if (!text.empty()) {
        std::shared_ptr<ABTestInstanceData> read =
            ParsePersisted(Consts::PersistencyCurrentABTestInstance, text,
                           [](const std::string& t) { return ABTestInstanceData::FromJson(t); });
        if (!_abTestUserData) {
            _abTestUserData = std::make_shared<ABTestUserData>();
        }
        // A stored literal null gives no current instance. That is the text PersistCurrentInstance
        // writes after the user has left a test, so such a user starts here without one.
        _abTestUserData->currentInstance = std::move(read);
        logger().Info("Local persisted test instance data read [{0}]", text);
    } else {
        // With nothing stored, user data is still created, because Start and the reply handlers
        // read it without testing for null.
        _abTestUserData = std::make_shared<ABTestUserData>();
    }
}

void ABTestService::Start() {
    // All four events need a handler before the service starts, since the outcome of the flow is
    // reported through them. The check precedes any change of state, so a failed start leaves the
    // flags alone.
    if (onRegisterTestSuccess_.Empty() || onRegisterTestFail_.Empty() || onExitTest_.Empty() ||
        onBootFlowCompleted_.Empty()) {
        logger().Error(kEventsNotAssigned);
        throw ZVExceptionHelper::CreateException(ZVCoreErrors::ServiceInternalError,
                                                 std::string(kEventsNotAssigned));
    }
    _isAbTestLoading = true;
    if (Consts::Config::ForceDisable()) {
        _isAbTestLoaded = true;
        logger().Info("AB test service forced to disable by the application...");
        // Even a disabled service completes its flow, so whoever waits for the boot-flow event is
        // released.
        FinishSilently();
        return;
    }
    _isAbTestLoaded = false;

    const std::shared_ptr<ABTestInstanceData>& current = _abTestUserData->currentInstance;
    // A user holds one test at a time, so a held instance leads to a status query and not to a
    // registration.
    if (current) {
        logger().Info(
            "User is already in an AB test, skipping AB Test service \"register\" API call. [TestKey:{0} | "
            "VariantKey:{1}]",
            TextOf(current->testKey), TextOf(current->variantKey));
        // An accepted test is tagged before the reply arrives, so events sent in the meantime
        // already carry it. A merely assigned test waits until the back end has confirmed it.
        if (Is(current->testInstanceStatus, Status::Accepted)) {
            SetABTestDataToAnalyticsPayload();
        }
        CallGetTestStatus(TextOf(current->testKey));
        return;
    }

    const std::int64_t last = _abTestServiceConfigData->lastRegisterCalledTimestamp;
    const std::int64_t now = Core::Chrono::DateTimeUtils::GetCurrentEpochSeconds();
    // A value of -1 means there was no earlier call, so nothing is throttled. Otherwise the age of
    // the last call counts: with a limit of 3600 and a call 600 seconds ago, 600 is below 3600 and
    // the flow ends without a request.
    if (last != -1 && now - last < Consts::Config::CallRegisterTimeRateLimitSeconds()) {
        logger().Info("AB test register call is throttled (for another {0} seconds)...",
                      last + Consts::Config::DefaultCallRegisterTimeRateLimitSeconds - now);
        FinishSilently();
        return;
    }
    logger().Info(
        "User is not in an AB test, calling AB Test service 'register' API call! [SDK Test Implementation "
        "policy: {0}]",
        "Weak");
    CallRegister();
}

// Releases the dependencies and resets the flags. Replacing alive_ frees the value that pending
// callbacks watch through weak pointers, so they expire and return before touching the service;
// calls made later take the new one.
void ABTestService::Destroy() {
    _persistenceService.Inject(nullptr);
    _userService.Inject(nullptr);
    _analyticsService.Inject(nullptr);
    _apiAdapter.reset();
    _isAbTestLoaded = false;
    _analyticsPayloadSetFlag = false;
    _isAbTestLoading = false;
    // Replies still on their way find the service gone.
    alive_ = std::make_shared<bool>(true);
}

// ---- queries -------------------------------------------------------------------------------------

std::shared_ptr<ABTestInstanceData> ABTestService::GetRegisteredTest() {
    return _abTestUserData ? _abTestUserData->currentInstance : nullptr;
}

// A record without a key does not count as being in a test, although GetRegisteredTest still
// returns it.
bool ABTestService::IsInABTest() {
    const std::shared_ptr<ABTestInstanceData> current = GetRegisteredTest();
    return current && !TextOf(current->testKey).empty();
}

// ---- calls ---------------------------------------------------------------------------------------

template <class F>
void ABTestService::Guarded(const char* what, F&& work) {
    // Stops an exception from a reply handler from reaching the adapter. If the flow is still open
    // it is closed silently, so the boot-flow event is raised in spite of the failure. A flow that
    // has already ended is left alone, which avoids raising the event a second time.
    try {
        work();
    } catch (...) {
        logger().Error("A/B test {0} reply could not be handled", what, std::current_exception());
        if (_isAbTestLoading) {
            FinishSilently();
        }
    }
}

void ABTestService::CallRegister() {
    const std::string userType =
        _userService->IsFirstInstall() ? Consts::UserType::NewUser : Consts::UserType::ExistingUser;
    const RegisterRequest request(UserId(), userType);
    std::weak_ptr<bool> alive = alive_;
    _apiAdapter->Register(
        request,
        [this, alive](const RegisterResponse& response) {
            // The callback holds a plain this pointer, so the weak pointer has to be tested before
            // any member is used. The same pattern guards the other calls.
            if (!alive.expired()) {
                Guarded("register", [&] { RegisterServiceSuccessHandler(response); });
            }
        },
        [this, alive](const RestErrorResponse& error) {
            if (!alive.expired()) {
                Guarded("register", [&] { RegisterServiceErrorHandler(error); });
            }
        });
    // Stamped once the request has been handed over, whatever the reply turns out to be: a
    // registration that fails on the server also counts for the throttle. If Register throws, the
    // old timestamp stays.
    _abTestServiceConfigData->lastRegisterCalledTimestamp =
        Core::Chrono::DateTimeUtils::GetCurrentEpochSeconds();
    PersistConfigData();
}

// Reports the user's decision on a test. The reason accompanies a rejection, while an acceptance
// passes nullopt. The replies can end an open flow, so a caller that has finished the flow itself
// relies on the loaded flag to keep them from finishing it again.
void ABTestService::CallNotifyStatus(const std::string& testKey, const std::string& testInstanceStatus,
                                     const std::optional<std::string>& rejectReason) {
    const NotifyStatusRequest request(UserId(), testKey, testInstanceStatus, rejectReason);
    std::weak_ptr<bool> alive = alive_;
    _apiAdapter->NotifyStatus(
        request,
        [this, alive](const NotifyStatusResponse& response) {
            if (!alive.expired()) {
                Guarded("notify-status", [&] { NotifyServiceSuccessHandler(response); });
            }
        },
        [this, alive](const RestErrorResponse& error) {
            if (!alive.expired()) {
                Guarded("notify-status", [&] { NotifyServiceErrorHandler(error); });
            }
        });
}

// Asks whether a test already held is still running. It does not touch the register timestamp, so
// it has no part in the throttle.
void ABTestService::CallGetTestStatus(const std::string& testKey) {
    const GetTestStatusRequest request(UserId(), testKey);
    std::weak_ptr<bool> alive = alive_;
    _apiAdapter->GetTestStatus(
        request,
        [this, alive](const GetTestStatusResponse& response) {
            if (!alive.expired()) {
                Guarded("get-test-status", [&] { GetTestStatusServiceSuccessHandler(response); });
            }
        },
        [this, alive](const RestErrorResponse& error) {
            if (!alive.expired()) {
                Guarded("get-test-status", [&] { GetTestStatusServiceErrorHandler(error); });
            }
        });
}

// ---- replies -------------------------------------------------------------------------------------

void ABTestService::RejectForcedExit(const std::string& testKey) {
    // Repeats a rejection that the back end has not confirmed yet. The flow ends here without
    // waiting; a later reply with status rejected for this key takes it off the list of pending
    // exits.
    logger().Info("Client forced to exit registered test before, so sending REJECTED status");
    CallNotifyStatus(testKey, Status::Rejected, std::string(Reason::ClientForcedToReject));
    FinishWithError(Codes::NoClientTestInstanceImpl, Reason::ClientForcedToReject);
}

// Decides on an offered test. A test already held comes first, then a missing key, a pending
// forced exit, the implementation policy and the shape of the variant. The first check that fails
// ends the matter, and an offer that passes them all is stored as the current instance.
void ABTestService::RegisterServiceSuccessHandler(const RegisterResponse& response) {
    logger().Info("Register API call returned SUCCESS. [{0}]", TextOf(response.rawResponse));
    const std::shared_ptr<ABTestInstanceData> offer = response.GetData();
    const std::string offeredKey = TextOf(offer->testKey);
    std::size_t position = 0;

    if (const std::shared_ptr<ABTestInstanceData> current = _abTestUserData->currentInstance) {
        if (CheckIfTestKeyInForcedExitButNotNotifiedTestKeyList(offeredKey, position)) {
            RejectForcedExit(offeredKey);
            return;
        }
        // The test already held wins and the new offer is turned down.
        CallNotifyStatus(offeredKey, Status::Rejected, std::string(Reason::AlreadyInTest));
        // With an accepted test the flow can end at once. With one that is only assigned it stays
        // open, and the reply to the rejection just sent ends it.
        if (Is(current->testInstanceStatus, Status::Accepted)) {
            SetABTestDataToAnalyticsPayload();
            FinishSilently();
        }
        return;
    }
    // Without a key there is no test to name in a rejection, so the failure is reported locally
    // and nothing is sent.
    if (offeredKey.empty()) {
        FinishWithError(Codes::InvalidJson, Reason::InvalidJson);
        return;
    }
    if (CheckIfTestKeyInForcedExitButNotNotifiedTestKeyList(offeredKey, position)) {
        RejectForcedExit(offeredKey);
        return;
    }
    // The weak policy takes an offer whether or not the client knows the test. Under any other
    // policy the slug must be present, not empty and found among the implementations read in
    // Awake.
    const bool acceptable = Consts::Config::TestImplementationPolicy() == TestImplPolicy::Weak ||
                            (!TextOf(offer->testSlug).empty() && HasImplementation(offer->testSlug));
    if (!acceptable) {
        CallNotifyStatus(offeredKey, Status::Rejected, std::string(Reason::NoClientTestInstanceImpl));
        FinishWithError(Codes::NoClientTestInstanceImpl, Reason::NoClientTestInstanceImpl);
        return;
    }
    // Variant data that is no JSON object cannot be read as the game's map of settings.
    if (!offer->HasVariantObject()) {
        CallNotifyStatus(offeredKey, Status::Rejected, std::string(Reason::InvalidVariant));
        FinishWithError(Codes::InvalidVariant, Reason::InvalidVariant);
        return;
    }

    // Works on a copy, so the response keeps the offer as received. The same object becomes the
    // current instance, which is why the status set on it below needs no second assignment.
    std::shared_ptr<ABTestInstanceData> current = offer->Clone();
    current->registerTimestamp = Now();
    current->registerAppVersion = Core::Infra::ApplicationInfo::Version();
    current->registerBuildNumber = BuildNumberText();
    _abTestUserData->currentInstance = current;
    // The back end already counts the user as accepted, so no notification is needed and the flow
    // succeeds straight away.
    if (Is(offer->testInstanceStatus, Status::Accepted)) {
        current->testInstanceStatus = Status::Accepted;
        PersistCurrentInstance();
        SetABTestDataToAnalyticsPayload();
        FinishWithSuccess();
        return;
    }
    // Assigned marks an acceptance that is not confirmed yet. It is persisted before the request
    // goes out, so a run that stops in between can resume: the next Start asks for the status, and
    // for a published test GetTestStatusServiceSuccessHandler sends the acceptance again.
    current->testInstanceStatus = Status::Assigned;
    PersistCurrentInstance();
    CallNotifyStatus(offeredKey, Status::Accepted, std::nullopt);
}

void ABTestService::RegisterServiceErrorHandler(const RestErrorResponse& error) {
    logger().Info("Register API call returned ERROR. [{0}]", TextOf(error.rawResponse));
    // No notification is sent, as there is no offer to answer; the server's code and message go to
    // the failure event.
    FinishWithError(error.errorCode, TextOf(error.errorMessage));
}

void ABTestService::NotifyServiceSuccessHandler(const NotifyStatusResponse& response) {
    logger().Info("NotifyStatus API call returned SUCCESS. [{0}]", TextOf(response.rawResponse));
    const std::shared_ptr<ABTestInstanceData> current = _abTestUserData->currentInstance;
    // The acceptance counts only if the reply reports success, names the current test and says
    // accepted. A reply about another test, such as the rejection of a second offer, must not
    // promote the one that is held.
    if (current && Is(response.status, Consts::Api::PayloadKeyResponseStatusSuccess) &&
        TextOf(response.testKey) == TextOf(current->testKey) &&
        Is(response.testInstanceStatus, Status::Accepted)) {
        current->testInstanceStatus = Status::Accepted;
        PersistCurrentInstance();
        // The client's implementation hears of the success before the event is raised. Its
        // exceptions are caught here so that they cannot keep the flow from finishing.
        if (!TextOf(current->testSlug).empty() && HasImplementation(current->testSlug)) {
            try {
                _testImplMap.at(*current->testSlug)->RegisterSuccessHandler(current);
            } catch (...) {
                logger().Error("The client implementation of test '{0}' failed", TextOf(current->testSlug),
                               std::current_exception());
            }
        }
        SetABTestDataToAnalyticsPayload();
        FinishWithSuccess();
        return;
    }
    std::size_t position = 0;
    // A confirmed rejection settles a forced exit. The position found by the check is the index to
    // erase, and the shorter list is persisted so that the next run no longer treats the exit as
    // pending.
    if (Is(response.testInstanceStatus, Status::Rejected) &&
        CheckIfTestKeyInForcedExitButNotNotifiedTestKeyList(TextOf(response.testKey), position)) {
        logger().Info(
            "Force to exit successfully notified successfully, removing from "
            "ForcedExitButNotNotifiedTestKeyList.({0})",
            position);
        auto& list = *_abTestServiceConfigData->forcedExitButNotNotifiedTestKeyList;
        list.erase(list.begin() + static_cast<std::ptrdiff_t>(position));
        PersistConfigData();
    }
    // Rejections may be answered after their flow has ended; the flag keeps such a late reply from
    // raising the boot-flow event again.
    if (!_isAbTestLoaded) {
        FinishSilently();
    }
}

void ABTestService::NotifyServiceErrorHandler(const RestErrorResponse& error) {
    logger().Info("NotifyStatus API call returned ERROR. [{0}]", TextOf(error.rawResponse));
    // The failed notification is not repeated here. An assigned instance stays stored as assigned,
    // and a later Start picks it up through the status query.
    if (!_isAbTestLoaded) {
        FinishSilently();
    }
}

void ABTestService::GetTestStatusServiceSuccessHandler(const GetTestStatusResponse& response) {
    logger().Info("GetTestStatus API call returned SUCCESS. [{0}]", TextOf(response.rawResponse));
    const std::string& status = TextOf(response.testStatus);
    const std::shared_ptr<ABTestInstanceData> current = _abTestUserData->currentInstance;
    if (status == Consts::TestStatus::Published) {
        // An assigned instance still lacks its confirmation, so the acceptance is sent again. The
        // flow stays open until that reply arrives.
        if (current && Is(current->testInstanceStatus, Status::Assigned)) {
            CallNotifyStatus(TextOf(current->testKey), Status::Accepted, std::nullopt);
            return;
        }
        FinishSilently();
        return;
    }
    // The test has ended or let its users go, so the user leaves it. The tags are removed first,
    // and a copy is taken because the exit handlers need the record after MoveCurrentTestToHistory
    // has cleared the current instance.
    if ((status == Consts::TestStatus::Aborted || status == Consts::TestStatus::UsersReleased) && current) {
        logger().Info(
            "Test this user currently in changed status to {0}. So releasing user '{1}' from test '{2}'",
            status, UserId(), TextOf(current->testKey));
        ClearABTestDataFromAnalyticsPayload();
        const std::shared_ptr<ABTestInstanceData> left = current->Clone();
        MoveCurrentTestToHistory();
        FinishWithExitTest(left);
        return;
    }
    // An empty status, or one that keeps the user in the test.
    SetABTestDataToAnalyticsPayload();
    FinishSilently();
}

void ABTestService::GetTestStatusServiceErrorHandler(const RestErrorResponse& error) {
    logger().Info("GetTestStatus API call returned ERROR. [{0}]", TextOf(error.rawResponse));
    const std::shared_ptr<ABTestInstanceData> current = _abTestUserData->currentInstance;
    // Without an answer from the server the stored state is trusted: an accepted user stays in the
    // test and keeps the tags, and an assigned one stays untagged.
    if (current && Is(current->testInstanceStatus, Status::Accepted)) {
        SetABTestDataToAnalyticsPayload();
    }
    FinishSilently();
}

// ---- flow ends -----------------------------------------------------------------------------------

void ABTestService::EndFlow() {
    // Set before any event is raised, so a handler that looks at the service finds the flow
    // finished.
    _isAbTestLoading = false;
    _isAbTestLoaded = true;
}

void ABTestService::RaiseBootFlowCompleted() {
    // A handler that throws is logged here and does not disturb the end of the flow.
    onBootFlowCompleted_.RaiseCatching(
        [this] { logger().Error("An OnBootFlowCompleted handler failed", std::current_exception()); },
        static_cast<IABTestService&>(*this));
}

// Ends a flow that has neither a success, a failure nor an exit to report; only the boot-flow
// event is raised.
void ABTestService::FinishSilently() {
    EndFlow();
    logger().Info("Finishing AB Test flow with silently");
    RaiseBootFlowCompleted();
}

void ABTestService::FinishWithError(std::int32_t errorCode, const std::string& errorMessage) {
    EndFlow();
    logger().Info("Finishing AB Test flow with error");
    // The specific event comes before the boot-flow event, so the outcome is known by the time the
    // boot flow is reported complete. The other Finish methods keep the same order.
    onRegisterTestFail_.RaiseCatching(
        [this] { logger().Error("An OnRegisterTestFail handler failed", std::current_exception()); },
        static_cast<IABTestService&>(*this), ABTestErrorArgs(errorCode, errorMessage));
    RaiseBootFlowCompleted();
}

void ABTestService::FinishWithSuccess() {
    EndFlow();
    logger().Info("Finishing AB Test flow with success");
    // The event carries the current instance itself and not a copy, so it must have been set and
    // updated before this method is called.
    onRegisterTestSuccess_.RaiseCatching(
        [this] { logger().Error("An OnRegisterTestSuccess handler failed", std::current_exception()); },
        static_cast<IABTestService&>(*this), ABTestEventArgs(_abTestUserData->currentInstance));
    RaiseBootFlowCompleted();
}

void ABTestService::FinishWithExitTest(const std::shared_ptr<ABTestInstanceData>& instance) {
    EndFlow();
    logger().Info("Finishing AB Test flow with exit test");
    // The client's implementation is told before the listeners. The lookup with at cannot fail,
    // because HasImplementation has just found the slug.
    if (instance && !TextOf(instance->testSlug).empty() && HasImplementation(instance->testSlug)) {
        try {
            _testImplMap.at(*instance->testSlug)
                ->ExitTestHandler(TextOf(instance->testKey), *instance->testSlug);
        } catch (...) {
            logger().Error("The client implementation of test '{0}' failed", TextOf(instance->testSlug),
                           std::current_exception());
        }
    }
    onExitTest_.RaiseCatching(
        [this] { logger().Error("An OnExitTest handler failed", std::current_exception()); },
        static_cast<IABTestService&>(*this), ABTestEventArgs(instance));
    RaiseBootFlowCompleted();
}

// ---- analytics tags ------------------------------------------------------------------------------

void ABTestService::SetABTestDataToAnalyticsPayload() {
    // Does nothing without a current test or when the tags are already in place, so callers may
    // ask for tagging repeatedly.
    if (!_abTestUserData || !_abTestUserData->currentInstance || _analyticsPayloadSetFlag) {
        return;
    }
    // The methods for adding to the payload are reached through the concrete analytics class. With
    // another implementation the cast gives null, the flag stays false and a later call tries
    // again.
    auto* analytics = dynamic_cast<Analytics::AnalyticsService*>(_analyticsService.Get().get());
    if (!analytics) {
        logger().Warn(
            "The analytics service takes no payload additions: events are not tagged with the test");
        return;
    }
    // The tags may outlive the service: they read its user data weakly and answer none once it has gone.
    const std::weak_ptr<const ABTestUserData> data = _abTestUserData;
    // Registers a function and not a value: it looks up the current instance when it is called, so
    // it gives nothing once the user has left the test.
    analytics->AddConfigFromContext(Consts::AnalyticsEventPayloadKeyABTestKey,
                                    [data]() -> std::optional<std::string> {
                                        const std::shared_ptr<const ABTestUserData> user = data.lock();
                                        if (!user || !user->currentInstance) {
                                            return std::nullopt;
                                        }
                                        return user->currentInstance->testKey;
                                    });
    analytics->AddConfigFromContext(Consts::AnalyticsEventPayloadKeyABVariantKey,
                                    [data]() -> std::optional<std::string> {
                                        const std::shared_ptr<const ABTestUserData> user = data.lock();
                                        if (!user || !user->currentInstance) {
                                            return std::nullopt;
                                        }
                                        return user->currentInstance->variantKey;
                                    });
    _analyticsPayloadSetFlag = true;
}

void ABTestService::ClearABTestDataFromAnalyticsPayload() {
    if (auto* analytics = dynamic_cast<Analytics::AnalyticsService*>(_analyticsService.Get().get())) {
        analytics->RemoveConfigFromContext(Consts::AnalyticsEventPayloadKeyABTestKey);
        analytics->RemoveConfigFromContext(Consts::AnalyticsEventPayloadKeyABVariantKey);
    }
    // Cleared even if the cast failed, so that the next accepted test can be tagged.
    _analyticsPayloadSetFlag = false;
}

// ---- history, persistence ------------------------------------------------------------------------

ABTestInstanceHistoryData::List ABTestService::ReadHistory() {
    // The stored text takes precedence over the list in memory, which is used only when nothing is
    // stored. Text that cannot be read is logged and treated as an empty history instead of
    // throwing, so a damaged history does not stop the user from leaving a test.
    const std::string text = _persistenceService->GetString(Consts::PersistencyABTestHistory, std::string());
    if (text.empty()) {
        return _abTestUserData->historyData.value_or(ABTestInstanceHistoryData::List());
    }
    try {
        ABTestInstanceHistoryData::List list = ABTestInstanceHistoryData::ListFromJson(text);
        logger().Info("Local persisted test instance history data read [{0}]", text);
        return list;
    } catch (const nlohmann::json::exception& e) {
        logger().Error("Local persisted test instance history data cannot be read, it is taken as empty: {0}",
                       e.what());
        return ABTestInstanceHistoryData::List();
    }
}

void ABTestService::MoveCurrentTestToHistory() {
    if (!_abTestUserData || !_abTestUserData->currentInstance) {
        return;
    }
    // The older records are loaded before the new one is appended, because PersistHistory rewrites
    // the whole list and would otherwise drop them. The assignment also guarantees that the
    // optional holds a list for push_back.
    _abTestUserData->historyData = ReadHistory();
    const std::shared_ptr<ABTestInstanceData> copy = _abTestUserData->currentInstance->Clone();
    ABTestInstanceHistoryData record(copy.get(), Now(), Core::Infra::ApplicationInfo::Version(),
                                     BuildNumberText());
    // Cleared before PersistCurrentInstance runs, which then stores null. The record was built
    // beforehand from a copy, so it does not depend on the instance.
    _abTestUserData->currentInstance.reset();
    _abTestUserData->historyData->push_back(std::move(record));
    PersistCurrentInstance();
    PersistHistory();
}

void ABTestService::PersistConfigData() {
    if (!_abTestServiceConfigData) {
        return;
    }
    const std::string json = _abTestServiceConfigData->ToJson();
    _persistenceService->SetString(Consts::PersistencyABTestServiceConfig, json, true);
    logger().Info("Local persisted ab test service configuration data updated [{0}]", json);
}

void ABTestService::PersistCurrentInstance() {
    if (!_abTestUserData) {
        return;
    }
    // Having no instance is stored as the text null, not as an empty string.
    // ReadLocalABTestInstanceData parses it back to no instance.
    const std::string json =
        _abTestUserData->currentInstance ? _abTestUserData->currentInstance->ToJson() : "null";
    _persistenceService->SetString(Consts::PersistencyCurrentABTestInstance, json, true);
    logger().Info("Local persisted test instance data updated [{0}]", json);
}

void ABTestService::PersistHistory() {
    const std::string json = ABTestInstanceHistoryData::ListToJson(
        _abTestUserData->historyData.value_or(ABTestInstanceHistoryData::List()));
    _persistenceService->SetString(Consts::PersistencyABTestHistory, json, true);
    logger().Info("Local persisted test instance history data updated [{0}]", json);
}

// ---- forced exit ---------------------------------------------------------------------------------

bool ABTestService::CheckIfTestKeyInForcedExitButNotNotifiedTestKeyList(const std::string& testKey,
                                                                        std::size_t& position) const {
    if (!_abTestServiceConfigData || !_abTestServiceConfigData->forcedExitButNotNotifiedTestKeyList) {
        return false;
    }
    const auto& list = *_abTestServiceConfigData->forcedExitButNotNotifiedTestKeyList;
    for (std::size_t i = 0; i < list.size(); ++i) {
        // Null entries are passed over but still count in the index: in the list a, null, b the
        // key b is found at position 2. The position is written only on a match, so callers may
        // use it only after true.
        if (list[i] && *list[i] == testKey) {
            position = i;
            return true;
        }
    }
    return false;
}

// Takes the user out of the current test at the client's wish, whether or not the back end can be
// reached. The key is kept in a persisted list until the server confirms, and the local exit does
// not wait for the reply. Holding no test counts as success.
bool ABTestService::ForceToExitCurrentTest() {
    logger().Info("Trying to force client to exit current test...");
    const std::shared_ptr<ABTestInstanceData> current = GetRegisteredTest();
    if (!current) {
        return true;
    }
    const std::string testKey = TextOf(current->testKey);
    logger().Info("User found on test '{0}'", testKey);
    // Built while the test is still current; at the end of this method the instance has moved to
    // the history.
    const NotifyStatusRequest request(UserId(), testKey, std::string(Status::Rejected),
                                      std::string(Reason::ClientForcedToReject));
    auto& list = _abTestServiceConfigData->forcedExitButNotNotifiedTestKeyList;
    if (!list) {
        list.emplace();
    }
    std::size_t position = 0;
    if (CheckIfTestKeyInForcedExitButNotNotifiedTestKeyList(testKey, position)) {
        return true;
    }
    // Recorded and persisted before sending, so the exit is remembered if the request or its reply
    // is lost. Should the test be offered again, RegisterServiceSuccessHandler finds the key and
    // rejects the offer.
    list->push_back(testKey);
    PersistConfigData();

    if (_apiAdapter) {
        std::weak_ptr<bool> alive = alive_;
        // A request that cannot be sent is logged and the local exit goes on; the key stays in the
        // list.
        try {
            _apiAdapter->NotifyStatus(
                request,
                [this, alive, testKey](const NotifyStatusResponse&) {
                    // The callback owns a copy of the key, because it may run after this method
                    // has returned.
                    if (alive.expired()) {
                        return;
                    }
                    // Not part of a flow: a failure here is logged and ends nothing.
                    try {
                        logger().Info(
                            "Server call for force exit current test test  '{0}' completed with success...",
                            testKey);
                        std::size_t at = 0;
                        // Searched again instead of remembering an index, since the list may have
                        // changed while the request was under way.
                        if (CheckIfTestKeyInForcedExitButNotNotifiedTestKeyList(testKey, at)) {
                            auto& keys = *_abTestServiceConfigData->forcedExitButNotNotifiedTestKeyList;
                            keys.erase(keys.begin() + static_cast<std::ptrdiff_t>(at));
                            PersistConfigData();
                        }
                    } catch (...) {
                        logger().Error("The confirmed forced exit of test '{0}' could not be recorded",
                                       testKey, std::current_exception());
                    }
                },
                [this, alive, testKey](const RestErrorResponse& error) {
                    if (alive.expired()) {
                        return;
                    }
                    // The key is deliberately left in the list, as the back end has not confirmed
                    // the exit.
                    logger().Info(
                        "Server call for force exit current test test  '{0}' completed with error... [{1}]",
                        testKey, TextOf(error.rawResponse));
                });
        } catch (...) {
            logger().Error("The forced exit of test '{0}' could not be sent", testKey,
                           std::current_exception());
        }
    }

    // Tracked before the tags are removed and the instance is moved, while the test is still the
    // current one.
    if (_analyticsService) {
        Analytics::AnalyticsTextMap parameters;
        parameters.insert_or_assign(Consts::AnalyticsParamUserId, UserId());
        parameters.insert_or_assign(Consts::AnalyticsParamTestKey, testKey);
        _analyticsService->TrackEvent(Consts::AnalyticsEventForcedExit, &parameters);
    }
    ClearABTestDataFromAnalyticsPayload();
    MoveCurrentTestToHistory();
    return true;
}

// ---- helpers -------------------------------------------------------------------------------------

bool ABTestService::HasImplementation(const std::optional<std::string>& testSlug) const {
    return testSlug && _testImplMap.count(*testSlug) > 0;
}

std::string ABTestService::UserId() {
    // Gives an empty id when no user service is set.
    return _userService ? _userService->GetUserId() : std::string();
}

std::string ABTestService::Now() {
    // Decimal epoch seconds as text, the form in which the instance and history records keep their
    // timestamps.
    std::string text;
    ::Base::AppendInt(text, Core::Chrono::DateTimeUtils::GetCurrentEpochSeconds());
    return text;
}

}  // namespace Corvane::Framework::Services::ABTest
