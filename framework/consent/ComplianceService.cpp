/*
 * Decides at start-up which legal dialogs the player must see, stores the answers and reports them
 * to the compliance server. Awake supplies the adapter; Start reads the stored state, creates the
 * dialog controller and has the queue built, and CompleteProcess runs when the queue ends or
 * nothing is shown. Consent answers are stored beside a synced flag, which a new answer clears and
 * the server's success reply sets, so a failed sync can be repeated. Server replies, delayed
 * actions and dialog events come in through Alive, which drops them once the service is gone.
 */
#include "framework/consent/ComplianceService.h"

#include <nlohmann/json.hpp>

#include <algorithm>
#include <exception>
#include <utility>

#include "base/EnumNames.h"
#include "base/Text.h"
#include "engine/Application.h"
#include "engine/Coroutine.h"
#include "engine/GameObject.h"
#include "engine/Resources.h"
#include "engine/Scene.h"
#include "engine/Screen.h"
#include "engine/SystemLanguage.h"
#include "framework/analytics/AttributionSdkAnalyticsAdapter.h"
#include "framework/analytics/IAnalyticsAdapter.h"
#include "framework/compliance/Core/Compliance/Services/PersonalDataAccess/IQNDLPersonalDataAccessService.h"
#include "framework/compliance/Core/Compliance/Services/PersonalDataAccess/PersonalDataAccessNotAuthorizedException.h"
#include "framework/consent/AdNetworkList.h"
#include "framework/consent/Adapters/CorvaneComplianceAdapter.h"
#include "framework/consent/Adapters/Response/GetLastAmendedLegalResponse.h"
#include "framework/consent/Adapters/Response/GetUserDataResponse.h"
#include "framework/consent/Localization/Translator.h"
#include "framework/consent/PolicyAcceptedTime.h"
#include "framework/consent/UI/ApplicationPauseNotifier.h"
#include "framework/consent/Util.h"
#include "framework/core/Context/Context.h"
#include "framework/core/Infra/ApplicationInfo.h"
#include "framework/core/Net/Rest/Response/RestErrorResponse.h"
#include "framework/core/Scene/SceneAttachment.h"

namespace Corvane::Framework::Services::Compliance {

namespace {

using Core::Network::Rest::Response::RestBaseResponse;
using Core::Network::Rest::Response::RestErrorResponse;
using UI::DialogOptions;
using UI::DialogOptionsMap;
using UI::DialogType;
using Json = nlohmann::ordered_json;

constexpr const char* kServiceDependencyFailed = "Service dependency did not work";

// The server's own message goes first; an absent or empty one gives way to the raw response text.
std::string ErrorText(const RestErrorResponse& response, const std::string& responseText) {
    if (response.errorMessage && !response.errorMessage->empty()) {
        return *response.errorMessage;
    }
    return responseText;
}

Core::Context::Context& Ctx() {
    return Core::Context::Context::GetInstance();
}

// A context value from which no bool can be taken counts as false, so a skip setting has to be
// given as a bool to take effect.
bool ContextBool(const char* key) {
    const ::Base::Value value = Ctx().GetData(ComplianceService::ContextName, key);
    const bool* flag = value.TryGet<bool>();
    return flag && *flag;
}

// The context may hold the number in the type its setter happened to use, so the types are tried
// in turn: an int 2 gives 2.0f. A value of none of them gives nullopt, which Start replaces by 1.
std::optional<float> ContextFloat(const char* key) {
    const ::Base::Value value = Ctx().GetData(ComplianceService::ContextName, key);
    if (const float* f = value.TryGet<float>()) {
        return *f;
    }
    if (const double* d = value.TryGet<double>()) {
        return static_cast<float>(*d);
    }
    if (const int* i = value.TryGet<int>()) {
        return static_cast<float>(*i);
    }
    if (const long long* l = value.TryGet<long long>()) {
        return static_cast<float>(*l);
    }
    return std::nullopt;
}

// An empty text counts as not set, so a blank URL in the context gives the fallback.
std::string ContextText(std::string_view key, std::string_view fallback) {
    const ::Base::Value value = Ctx().GetData(ComplianceServiceConsts::Urls::ContextName, key);
    const std::string* text = value.TryGet<std::string>();
    return text && !text->empty() ? *text : std::string(fallback);
}

// The request record every consent call starts with: the application's facts, the user and the
// device's language.
template <class TRequest>
TRequest NewRequest(User::IUserService& user) {
    // TRequest must have a constructor from user id, SDK version and segments, and the members
    // header and language. The segments stay absent here; members special to one request are
    // filled in by the caller.
    TRequest request(user.GetUserId(), std::string(ComplianceService::SdkVersion), std::nullopt);
    request.header = std::string();
    request.language = ::Base::EnumName(Engine::CurrentSystemLanguage());
    return request;
}

// NoResponse falls in with Deny and gives "consent_off".
const char* StatusStep(ConsentStatus status) {
    return status == ConsentStatus::Accept ? "consent_on" : "consent_off";
}

}  // namespace

// These texts are the keys of stored values. After a rename the old entry is no longer found and
// reads as its default, which for a status key means the player counts as not having answered.
const std::string ComplianceService::Keys::TermsOfServicesStatus = "data_policy_terms_of_services_status";
const std::string ComplianceService::Keys::TermsOfServicesStatusSynced = "terms_of_services_status_synced";
const std::string ComplianceService::Keys::ConsentStatus = "data_policy_consent_status";
const std::string ComplianceService::Keys::ConsentStatusSynced = "consent_status_synced";
const std::string ComplianceService::Keys::ConsentShowedOnce = "data_policy_consent_showed_once";
const std::string ComplianceService::Keys::OriginalLocale = "data_policy_original_locale";
const std::string ComplianceService::Keys::LastLocale = "data_policy_last_locale";
const std::string ComplianceService::Keys::AcceptedLegalVersions = "accepted_legal_versions";
const std::string ComplianceService::Keys::LegalVersionSyncedOnce = "legal_version_synced_with_server_once";
const std::string ComplianceService::Keys::CcpaStatus = "ccpa_status";
const std::string ComplianceService::Keys::CcpaStatusSynced = "ccpa_status_synced";
const std::string ComplianceService::Keys::CcpaStatusAttributionSynced = "ccpa_status_adjust_synced";
const std::string ComplianceService::Keys::LastReadAdNetworkList = "consent_last_read_ad_network_list";
const std::string ComplianceService::Keys::LastControlledAppVersion =
    "consent_last_controlled_app_version_network_list";

// The event lists.

void ComplianceService::HandlerList::Add(const ComplianceEventHandler& handler) {
    if (!handler) {
        return;
    }
    std::lock_guard lock(_mutex);
    // The list is replaced by a changed copy, never altered in place, so a snapshot that Raise is
    // walking stays valid while a handler adds or removes another.
    auto next = std::make_shared<std::vector<ComplianceEventHandler>>(*_handlers);
    next->push_back(handler);
    _handlers = std::move(next);
}

void ComplianceService::HandlerList::Remove(const ComplianceEventHandler& handler) {
    std::lock_guard lock(_mutex);
    // The search runs from the back, so of equal handlers the last added goes: A, B, A becomes A,
    // B.
    auto it = std::find(_handlers->rbegin(), _handlers->rend(), handler);
    if (it == _handlers->rend()) {
        return;
    }
    auto next = std::make_shared<std::vector<ComplianceEventHandler>>(*_handlers);
    // The distance to rend is the position counted from one: for the last of three it is 3, so
    // index 2 is erased. The iterator points into the old vector, which _handlers still holds
    // until the next line.
    next->erase(next->begin() + (std::distance(it, _handlers->rend()) - 1));
    _handlers = std::move(next);
}

std::shared_ptr<const std::vector<ComplianceService::ComplianceEventHandler>>
ComplianceService::HandlerList::Snapshot() const {
    // The lock covers the copy of the pointer alone. The caller walks the list without it, so a
    // handler may call Add or Remove without a deadlock.
    std::lock_guard lock(_mutex);
    return _handlers;
}

// Construction.

ComplianceService::ComplianceService() : ComplianceService(nullptr, nullptr) {}

ComplianceService::ComplianceService(ComplianceServiceConsts::DeleteDataFromDevice onDeleteDataFromDevice)
    : ComplianceService(std::move(onDeleteDataFromDevice), nullptr) {}

// A null adapter is allowed; Awake then creates the default one. The other constructors end up
// here.
ComplianceService::ComplianceService(ComplianceServiceConsts::DeleteDataFromDevice onDeleteDataFromDevice,
                                     std::shared_ptr<Adapters::IComplianceAdapter> adapter)
    : AbstractService(nullptr, {}),
      _adapter(std::move(adapter)),
      _onDeleteDataFromDevice(std::move(onDeleteDataFromDevice)) {}

// Clearing the shared cell turns the wrappers made by Alive, wherever they are still held, into
// calls that do nothing. After that the subscriptions are taken off a controller that may live
// longer than the service.
ComplianceService::~ComplianceService() {
    *_alive = nullptr;
    UnsubscribeDialogEvents();
}

// Wraps f so that it runs only while the service exists. The wrapper keeps a weak pointer to the
// cell behind _alive, so it does not prolong any lifetime; when the cell is gone or was cleared by
// the destructor, the call and its arguments are dropped. Callbacks that capture `this` and run
// later have to go through here.
template <class F>
auto ComplianceService::Alive(F f) {
    return [weak = std::weak_ptr<ComplianceService*>(_alive), f = std::move(f)](auto&&... args) {
        const std::shared_ptr<ComplianceService*> alive = weak.lock();
        if (alive && *alive) {
            f(std::forward<decltype(args)>(args)...);
        }
    };
}

// Keeps an exception in one step from skipping the steps after it: the error is logged under the
// step's name and the result is false. What body changed before the throw stays changed, so
// callers that need a fallback test the result.
bool ComplianceService::Guarded(const char* step, const std::function<void()>& body) {
    try {
        body();
        return true;
    } catch (const std::exception& e) {
        logger().Error("The compliance step {0} failed: {1}", step, std::string(e.what()));
    } catch (...) {
        logger().Error("The compliance step {0} failed", step);
    }
    return false;
}

// Events.

void ComplianceService::AddOnBootChecksCompleted(const ComplianceEventHandler& handler) {
    _onBootChecksCompleted.Add(handler);
}
void ComplianceService::RemoveOnBootChecksCompleted(const ComplianceEventHandler& handler) {
    _onBootChecksCompleted.Remove(handler);
}
void ComplianceService::AddOnCCPAConsentChanged(const ComplianceEventHandler& handler) {
    _onCCPAConsentChanged.Add(handler);
}
void ComplianceService::RemoveOnCCPAConsentChanged(const ComplianceEventHandler& handler) {
    _onCCPAConsentChanged.Remove(handler);
}
void ComplianceService::AddOnGDPRConsentChanged(const ComplianceEventHandler& handler) {
    _onGDPRConsentChanged.Add(handler);
}
void ComplianceService::RemoveOnGDPRConsentChanged(const ComplianceEventHandler& handler) {
    _onGDPRConsentChanged.Remove(handler);
}

// The handlers share one args object and the list as it stood when the raise began: one added
// meanwhile waits for the next raise, and one removed meanwhile is still called.
void ComplianceService::Raise(const HandlerList& list, ConsentStatus status) {
    const ComplianceEventArgs args(status, SdkVersion);
    const auto handlers = list.Snapshot();
    for (const ComplianceEventHandler& handler : *handlers) {
        (void)Guarded("event handler", [&] { handler(*this, args); });  // logged; the others still run
    }
}

// Queries.

ConsentStatus ComplianceService::ReadStatus(const std::string& key) {
    // Before the persistence service is there, the player counts as not having answered.
    if (!_persistenceService) {
        return ConsentStatus::NoResponse;
    }
    const std::int32_t value = _persistenceService->GetInt(key, 0);
    // The writers store the enum cast to an integer, so Accept has to stay 1 and Deny 2. The
    // default 0 and any other number read as NoResponse.
    return value == 1 ? ConsentStatus::Accept : value == 2 ? ConsentStatus::Deny : ConsentStatus::NoResponse;
}

ConsentStatus ComplianceService::GetCCPAConsentStatus() {
    return ReadStatus(Keys::CcpaStatus);
}

ConsentStatus ComplianceService::GetGDPRConsentStatus() {
    return ReadStatus(Keys::ConsentStatus);
}

bool ComplianceService::IsGDPRApplies() {
    if (_currentLocale.empty()) {
        return Util::IsEEAUser(std::nullopt);  // not read yet (before Start): the device locale
    }
    // The EEA test is repeated just when the locale differs from the one last checked. The two
    // _eeaChecked members have to change together, or an old result would be returned for a new
    // locale.
    if (_currentLocale != _eeaCheckedLocale) {
        _eeaCheckedLocale = _currentLocale;
        _eeaCheckedResult = Util::IsEEAUser(std::string_view(_currentLocale));
    }
    return _eeaCheckedResult;
}

bool ComplianceService::IsCCPADenied() {
    return GetCCPAConsentStatus() == ConsentStatus::Deny;
}

bool ComplianceService::IsAnyComplianceApplies() {
    return IsGDPRApplies() || IsCCPADenied();
}

// A CCPA refusal outranks the GDPR answer, while a CCPA acceptance is not reported: outside the
// EEA, a stored CCPA Accept still gives NoResponse.
ConsentStatus ComplianceService::GetCurrentComplianceConsentStatus() {
    const ConsentStatus ccpa = GetCCPAConsentStatus();
    if (ccpa == ConsentStatus::Deny) {
        return ccpa;
    }
    return IsGDPRApplies() ? GetGDPRConsentStatus() : ConsentStatus::NoResponse;
}

bool ComplianceService::IsGDPRConsentDialogSkippingNeeded() const {
    return ContextBool(GdprSkipConsentApprovalKey);
}

bool ComplianceService::IsCCPAConsentDialogSkippingNeeded() const {
    return ContextBool(CcpaSkipConsentApprovalKey);
}

std::string ComplianceService::GetOriginalLocale() {
    return _persistenceService ? _persistenceService->GetString(Keys::OriginalLocale, std::string()) : "";
}

std::string ComplianceService::GetLastLocale() {
    return _persistenceService ? _persistenceService->GetString(Keys::LastLocale, std::string()) : "";
}

bool ComplianceService::getGDPRConsentShowedOnce() {
    return _persistenceService && _persistenceService->GetBool(Keys::ConsentShowedOnce, false);
}

// Platform.

bool ComplianceService::IsReachable() const {
    return Engine::Application::internetReachability() != Engine::NetworkReachability::NotReachable;
}

void ComplianceService::DelayedActionWithRegularWait(float delay, std::function<void()> action) {
    // The lambda captures nothing and takes its values as parameters: a coroutine frame keeps its
    // parameters, whereas captures would vanish with this local lambda when the method returns,
    // before the wait is over.
    auto routine = [](float seconds, std::function<void()> run) -> Engine::Coroutine {
        co_await Engine::WaitForSeconds{seconds};
        run();
    };
    (void)Core::Scene::SceneAttachment::AttachCoroutine(routine(
        delay, Alive([this, action = std::move(action)] { (void)Guarded("delayed action", action); })));
}

// A _quitApplication that is set takes the place of the engine's quit.
void ComplianceService::Quit() {
    if (_quitApplication) {
        _quitApplication();
    } else {
        Engine::Application::Quit();
    }
}

// Analytics.

void ComplianceService::SendGdprClientAnalyticsEvent(const std::string& type, const std::string& step,
                                                     const std::string& legalVersion) {
    // Without analytics the event is dropped with a log entry and the caller carries on.
    if (!_analyticsService) {
        logger().Fatal(kServiceDependencyFailed);
        return;
    }
    Analytics::AnalyticsTextMap data;
    data.insert("type", type);
    data.insert("step", step);
    data.insert("sdk_version", std::string(SdkVersion));
    // An unknown legal version leaves the key out rather than sending it empty.
    if (!legalVersion.empty()) {
        data.insert("legal_version", legalVersion);
    }
    _analyticsService->TrackEvent(FunnelEvent, &data);
}

// Translates the dialog type into its funnel name and reports it as "visible". Types without a
// name here, such as Error and Confirmation, send nothing.
void ComplianceService::OnDialogShown(DialogType type) {
    const char* funnel = nullptr;
    switch (type) {
        case DialogType::Notice:
            funnel = "tos_notice";
            break;
        case DialogType::CCPAConsent:
            funnel = "ccpa_consent_notice";
            break;
        case DialogType::CCPAConsentConfirmation:
            funnel = "ccpa_consent_confirmation";
            break;
        case DialogType::GDPRConsent:
            funnel = "consent_notice";
            break;
        case DialogType::PrivacySettings:
            funnel = "privacy_settings";
            break;
        case DialogType::ShowMyData:
            funnel = "show_my_data";
            break;
        case DialogType::DeleteMyData:
            funnel = "delete_my_data";
            break;
        default:
            return;
    }
    SendGdprClientAnalyticsEvent(funnel, "visible");
}

// A hide counts when it came from the close action, and of those just the privacy settings and the
// error dialog are reported.
void ComplianceService::OnDialogHidden(DialogType type, bool closeAction) {
    if (!closeAction) {
        return;
    }
    if (type == DialogType::PrivacySettings) {
        SendGdprClientAnalyticsEvent("privacy_settings", "close");
    } else if (type == DialogType::Error) {
        SendGdprClientAnalyticsEvent("error", "close");
    }
}

// Boot.

void ComplianceService::Awake() {
    // An adapter given to the constructor is kept. Start uses _adapter without a test, so Awake
    // has to run before it.
    if (!_adapter) {
        _adapter = std::make_shared<Adapters::CorvaneComplianceAdapter>();
    }
}

// Uses the persistence service without a test, so it may be called just after Start has made sure
// there is one.
std::vector<std::string> ComplianceService::ReadAcceptedLegalVersions() {
    const std::string text = _persistenceService->GetString(Keys::AcceptedLegalVersions, std::string());
    std::vector<std::string> versions;
    if (text.empty()) {
        return versions;
    }
    try {
        const Json json = Json::parse(text);
        // JSON of another shape than an array of strings throws here, so bad syntax and bad shape
        // both end as an empty list. Start then treats the server's version as not accepted.
        versions = json.get<std::vector<std::string>>();
    } catch (const std::exception&) {
        logger().Warn("The accepted legal versions cannot be read; they count as none.");
        versions.clear();
    }
    return versions;
}

// Stores the whole list as the JSON array that ReadAcceptedLegalVersions parses: versions "10" and
// "20" become ["10","20"].
void ComplianceService::PersistAcceptedLegalVersions() {
    _persistenceService->SetString(Keys::AcceptedLegalVersions, Json(_amendedLegalVersions).dump(), true);
}

void ComplianceService::Start() {
    // The later steps use both services without a test, so the boot ends here when one is missing;
    // in that case there is no completion and no boot event.
    if (!_persistenceService || !_userService) {
        logger().Fatal(kServiceDependencyFailed);
        return;
    }
    // A square screen counts as portrait.
    _screenOrientation = Engine::Screen::width() > Engine::Screen::height() ? UI::CanvasOrientation::Landscape
                                                                            : UI::CanvasOrientation::Portrait;
    // Both answers are read before a dialog can change them and are copied into the reply handlers
    // below, so a late reply is judged by the state at boot.
    const bool tosAccepted = _persistenceService->GetBool(Keys::TermsOfServicesStatus, false);
    const ConsentStatus gdprStatus = GetGDPRConsentStatus();
    // The member keeps what was stored by an earlier run, although the last step of Start writes
    // the current locale to storage. A queue built after a late server reply therefore still sees
    // an empty text for a player without a stored locale.
    _originalLocale = _persistenceService->GetString(Keys::OriginalLocale, std::string());
    _currentLocale = Core::Infra::ApplicationInfo::CurrentLocale();
    (void)Guarded("translation", [] {
        Localization::Translator::SwitchTranslationViaSystemLanguage(Engine::CurrentSystemLanguage());
    });
    _amendedLegalVersions = ReadAcceptedLegalVersions();
    if (std::optional<float> rollback = ContextFloat(RollbackTimeScaleKey)) {
        _rollbackTimeScale = *rollback;
    } else {
        logger().Warn(
            "Context has not been initialised with rollback time scale value. It will be set to 1f.");
        _rollbackTimeScale = 1.0f;
    }

    // Whatever fails in here must still end the boot, hence the result is tested below.
    const bool stepped = Guarded("dialogs", [this, tosAccepted, gdprStatus] {
        // Without a controller nothing can be asked, so the boot goes straight to its completion.
        if (!CreateDialog()) {
            CompleteProcess();
            return;
        }
        // Amendments are asked for once syncLegalVersionOnce has had a success reply in some
        // earlier completion. Until then, and offline, the queue is built at once without an
        // amendment.
        if (IsReachable() && _persistenceService->GetBool(Keys::LegalVersionSyncedOnce, false)) {
            _adapter->GetLastAmendedLegal(
                NewRequest<Adapters::Request::GetLastAmendedLegalRequest>(*_userService),
                Alive([this, tosAccepted, gdprStatus](const RestBaseResponse& response, const std::string&) {
                    bool amended = false;
                    const auto* reply =
                        dynamic_cast<const Adapters::Response::GetLastAmendedLegalResponse*>(&response);
                    const std::string version = reply && reply->version ? *reply->version : std::string();
                    // A version missing from the accepted list marks the terms as amended: with
                    // "10" accepted, "20" does and "10" does not. It is added in memory here and
                    // stored by OnTermOfServiceResult, so leaving the app before the answer brings
                    // the notice back.
                    if (!version.empty() &&
                        std::find(_amendedLegalVersions.begin(), _amendedLegalVersions.end(), version) ==
                            _amendedLegalVersions.end()) {
                        _amendedLegalVersions.push_back(version);
                        amended = true;
                    }
                    BuildQueueAndShow(tosAccepted, gdprStatus, amended);
                }),
                Alive([this, tosAccepted, gdprStatus](const RestErrorResponse& response,
                                                      const std::string& responseText) {
                    logger().Info(
                        "Couldn't fetch last amended legal version from server. Error response: {0}",
                        ErrorText(response, responseText));
                    // A failed request does not hold up the boot; the dialogs are chosen as if
                    // nothing was amended.
                    BuildQueueAndShow(tosAccepted, gdprStatus, false);
                }));
        } else {
            BuildQueueAndShow(tosAccepted, gdprStatus, false);
        }
    });
    // CompleteProcess sets _completionRan at its start, so an exception thrown during or after it
    // does not complete the boot a second time.
    if (!stepped && !_completionRan) {
        CompleteProcess();
    }

    (void)Guarded("locale", [this] {
        // This comes after the old value was read above, and under its own guard, so a failing
        // write leaves the dialogs alone.
        if (_originalLocale.empty() || _originalLocale != _currentLocale) {
            _persistenceService->SetString(Keys::OriginalLocale, _currentLocale, false);
        }
        _persistenceService->SetString(Keys::LastLocale, _currentLocale, false);
    });
}

// Shows the first dialog when there is something to ask and completes the boot otherwise. It can
// run long after Start, from a server reply.
void ComplianceService::BuildQueueAndShow(bool tosAccepted, ConsentStatus gdprStatus, bool legalAmended) {
    const bool built = Guarded("dialog queue", [&] {
        // The controller may have gone while the request ran, so it is looked up again; without
        // one the boot is completed.
        DialogController* controller = _dialogController.Get();
        if (controller && BuildDialogQueue(tosAccepted, gdprStatus, legalAmended)) {
            (void)controller->Dequeue();  // the completion follows OnQueueCompleted
        } else {
            CompleteProcess();
        }
    });
    // As in Start, a failure still completes the boot, but not twice.
    if (!built && !_completionRan) {
        CompleteProcess();
    }
}

// Creates the controller and ties its events to the service's methods. False means there is no
// dialog to show, and the former controller and its subscriptions stay as they were.
bool ComplianceService::CreateDialog() {
    DialogController* controller = UI::ComplianceCanvas::CreateDialog(logger(), _screenOrientation);
    if (!controller) {
        return false;
    }
    // Earlier subscriptions go first, so the events of a former controller no longer reach the
    // service and _queueCompletedId belongs to the new one.
    UnsubscribeDialogEvents();
    _dialogController = controller;
    controller->SetClientService(this);

    // Adds a handler behind Alive and records how to take it off again. The event is a member of
    // the controller and is kept by address, so the remover holds a Ref beside it and touches the
    // event only while the controller exists.
    auto subscribe = [this, controller](auto& event, auto handler) {
        const ::Base::HandlerId id = event.Add(Alive(std::move(handler)));
        Engine::Ref<DialogController> ref(controller);
        _dialogUnsubscribers.push_back([ref, &event, id] {
            if (ref.Get()) {
                (void)event.Remove(id);
            }
        });
        return id;
    };
    // The id is kept so that CompleteProcess can take this handler off: a queue shown later, after
    // a change of locale, must not complete the boot again.
    _queueCompletedId = subscribe(controller->OnQueueCompleted, [this] { CompleteProcess(); });
    subscribe(controller->OnTermOfServiceResult, [this](bool accepted) { OnTermOfServiceResult(accepted); });
    subscribe(controller->OnConsentResult, [this](bool allowed) { OnConsentResult(allowed); });
    subscribe(controller->OnShow, [this](DialogType type) { OnDialogShown(type); });
    subscribe(controller->OnHide,
              [this](DialogType type, bool closeAction) { OnDialogHidden(type, closeAction); });
    subscribe(controller->OnConsentResultWithImmediateSync, [this](bool changed, ConsentStatus status) {
        OnConsentResultWithImmediateSync(changed, status);
    });
    subscribe(controller->OnCCPAResultWithImmediateSync,
              [this](bool changed, ConsentStatus status) { OnCCPAResultWithImmediateSync(changed, status); });
    subscribe(controller->OnShowMyData, [this](const std::string& email) { OnShowMyData(email); });
    subscribe(controller->OnConfirmation,
              [this](const std::string& email, const std::string& code) { OnConfirmation(email, code); });
    subscribe(controller->OnRequestCode,
              [this](const std::optional<std::string>& email) { OnRequestCode(email); });
    subscribe(controller->OnRequestNewCode, [this](const std::string& email) { OnRequestNewCode(email); });
    subscribe(controller->OnShowMyDataRequest, [this] { OnShowMyDataRequest(); });
    subscribe(controller->OnDeleteDataRequest, [this](bool confirmed) { OnDeleteDataRequest(confirmed); });
    subscribe(controller->OnDeleteDataConfirmedRequest,
              [this](bool confirmed) { OnDeleteDataConfirmedRequest(confirmed); });
    subscribe(controller->OnDeletedDataResult, [this] { OnDeletedDataResult(); });
    // The legal links ignore which dialog asked.
    subscribe(controller->OnTermsOfServiceOpenRequest, [this](DialogType) {
        // The connection is tested first: offline, the error dialog is scheduled, and neither the
        // analytics event nor the page follows.
        if (ConnectionErrorOccured()) {
            return;
        }
        SendGdprClientAnalyticsEvent("tos_notice", "terms_of_services");
        OpenLegalPage(ComplianceServiceConsts::Urls::TermsOfServiceKey,
                      ComplianceServiceConsts::Urls::DefaultTermsOfService);
    });
    subscribe(controller->OnPrivacyPolicyOpenRequest, [this](DialogType) {
        if (!ConnectionErrorOccured()) {
            OpenLegalPage(ComplianceServiceConsts::Urls::PrivacyPolicyKey,
                          ComplianceServiceConsts::Urls::DefaultPrivacyPolicy);
        }
    });
    subscribe(controller->OnCorvanePrivacyPolicyOpenRequest, [this](DialogType) {
        if (!ConnectionErrorOccured()) {
            OpenLegalPage(ComplianceServiceConsts::Urls::CorvanePrivacyPolicyKey,
                          ComplianceServiceConsts::Urls::DefaultCorvanePrivacyPolicy);
        }
    });
    subscribe(controller->OnLegalAdsOpenRequest, [this](DialogType) {
        if (!ConnectionErrorOccured()) {
            OpenLegalPage(ComplianceServiceConsts::Urls::LegalAdsKey,
                          ComplianceServiceConsts::Urls::DefaultLegalAds);
        }
    });
    return true;
}

void ComplianceService::UnsubscribeDialogEvents() {
    // exchange empties the list before the removers run, so none of them can run twice.
    for (const auto& unsubscribe : std::exchange(_dialogUnsubscribers, {})) {
        unsubscribe();
    }
    // Zero stands for no subscription, which is what CompleteProcess tests for.
    _queueCompletedId = 0;
}

// Works out which dialogs are due and queues them, the notice before the consent; the result tells
// whether there are any. Showing them is left to the caller, which calls Dequeue. When nothing is
// due the controller's queue is not touched.
bool ComplianceService::BuildDialogQueue(bool tosAccepted, ConsentStatus gdprStatus, bool legalAmended) {
    // A player who accepted but has no stored locale gets the notice too; this is the
    // existingPlayer case below.
    const bool noticeNeeded = !tosAccepted || _originalLocale.empty();
    bool gdprNeeded = false;
    if (IsGDPRApplies()) {
        const bool showedOnce = _persistenceService->GetBool(Keys::ConsentShowedOnce, false);
        const bool changed = isAdNetworksChanged();
        // A changed network list asks again even after an answer. Otherwise the dialog is for
        // players who have neither answered nor seen it: NoResponse with showedOnce true gives
        // false.
        const bool visible = changed || (gdprStatus == ConsentStatus::NoResponse && !showedOnce);
        logger().Debug(
            "GDPRConsent Visibility Status Detection for EEA User: {0} (First Time = {1}, Showed Once = "
            "{2}), Is Ad "
            "Network List Changed : {3}",
            std::string(::Base::BoolText(visible)),
            std::string(::Base::BoolText(gdprStatus == ConsentStatus::NoResponse)),
            std::string(::Base::BoolText(showedOnce)), std::string(::Base::BoolText(changed)));
        // The context's skip setting comes last and overrides a changed network list as well.
        gdprNeeded = visible && !IsGDPRConsentDialogSkippingNeeded();
    }
    if (!legalAmended && !noticeNeeded && !gdprNeeded) {
        return false;
    }
    DialogController* controller = _dialogController.Get();
    if (!controller) {
        return false;
    }
    DialogController::DialogQueue& queue = controller->BuildQueue();
    if (legalAmended || noticeNeeded) {
        const bool existingPlayer = tosAccepted && _originalLocale.empty();
        queue.Add(DialogType::Notice,
                  DialogOptionsMap{{DialogOptions::ExistingPlayerFirstTimeAfterPlinthar, existingPlayer},
                                   {DialogOptions::IsLegalAmendedSinceClientAccepts, legalAmended}});
        if (existingPlayer) {
            // Clearing the flag makes CompleteProcess send this player's acceptance to the server
            // again.
            _persistenceService->SetBool(Keys::TermsOfServicesStatusSynced, false, true);
        }
        if (legalAmended) {
            // An amendment takes back the earlier acceptance until the notice is answered. If the
            // app closes before that, the next boot finds the terms not accepted and shows the
            // notice again.
            _persistenceService->SetBool(Keys::TermsOfServicesStatus, false, true);
        }
    }
    if (gdprNeeded) {
        queue.Add(DialogType::GDPRConsent, DialogOptionsMap{{DialogOptions::ShowWithAllowDeny, true}});
    }
    return true;
}

// Compares the network list delivered with the app to the one stored at the player's last answer.
// The tests go from cheap to costly: an app version already checked or a missing resource gives
// false, no stored list or an unreadable one gives true, and after that the lists themselves
// decide.
bool ComplianceService::isAdNetworksChanged() {
    const std::string appVersion = Core::Infra::ApplicationInfo::Version();
    const std::string controlled =
        _persistenceService->GetString(Keys::LastControlledAppVersion, std::string());
    // Spares loading and parsing on later boots: with 1.2 stored and 1.2 running, the list counts
    // as unchanged.
    if (!controlled.empty() && controlled == appVersion) {
        return false;
    }
    const std::shared_ptr<const Engine::TextAsset> resource =
        Engine::Resources::LoadText(NetworkListResource);
    if (!resource) {
        logger().Debug("[GDPR] Generated network list is null");
        return false;
    }
    const std::string lastRead = _persistenceService->GetString(Keys::LastReadAdNetworkList, std::string());
    // With no list on file it is unknown which networks an earlier answer covered, so consent is
    // asked for again.
    if (lastRead.empty()) {
        logger().Debug("[GDPR] Last read network list is empty");
        return true;
    }
    AdNetworkList delivered;
    AdNetworkList stored;
    try {
        // Parsing and the conversion to AdNetworkList may both throw, so both lists are read
        // inside the try.
        delivered = Json::parse(resource->text()).get<AdNetworkList>();
        stored = Json::parse(lastRead).get<AdNetworkList>();
    } catch (const std::exception&) {
        // The player sees the consent dialog again rather than keep an answer to an unknown list.
        logger().Warn("[GDPR] An ad network list cannot be read; it counts as changed");
        return true;
    }
    if (delivered.Equals(stored)) {
        // Equal lists mark this app version as checked. For a changed list nothing is stored here;
        // SetLastReadAdNetworks does that after the answer, so an unanswered dialog returns at the
        // next boot.
        _persistenceService->SetString(Keys::LastControlledAppVersion, appVersion, false);
        return false;
    }
    return true;
}

void ComplianceService::CompleteProcess() {
    // Set before anything can throw, since Start and BuildQueueAndShow test it to avoid a second
    // completion.
    _completionRan = true;
    // From here on a finished queue no longer leads to this method, which matters for the consent
    // dialog that OnApplicationPauseStatus may show later.
    if (DialogController* controller = _dialogController.Get(); controller && _queueCompletedId != 0) {
        (void)controller->OnQueueCompleted.Remove(_queueCompletedId);
        _queueCompletedId = 0;
    }
    (void)Guarded("completion sync", [this] {
        // Offline nothing is sent and no synced flag changes, so the next boot tries again.
        if (!IsReachable()) {
            return;
        }
        // The order is acceptance first, then consent and legal version. With the acceptance
        // already confirmed the other two follow at once; otherwise they wait for its success
        // reply below.
        if (_persistenceService->GetBool(Keys::TermsOfServicesStatusSynced, false)) {
            syncGDPRStatusIfNecessary();
            if (!_persistenceService->GetBool(Keys::LegalVersionSyncedOnce, false)) {
                syncLegalVersionOnce();
            }
            return;
        }
        // Only an acceptance the player gave is reported.
        if (!_persistenceService->GetBool(Keys::TermsOfServicesStatus, false)) {
            logger().Info("The terms of service are not accepted; no acceptance is sent.");
            return;
        }
        // A failure leaves the synced flag false: the acceptance is sent again at the next boot,
        // and the consent and legal version syncs wait along with it.
        _adapter->AcceptToS(NewRequest<Adapters::Request::AcceptToSRequest>(*_userService),
                            Alive([this](const RestBaseResponse&, const std::string&) {
                                _persistenceService->SetBool(Keys::TermsOfServicesStatusSynced, true, true);
                                syncGDPRStatusIfNecessary();
                                if (!_persistenceService->GetBool(Keys::LegalVersionSyncedOnce, false)) {
                                    syncLegalVersionOnce();
                                }
                            }),
                            Alive([this](const RestErrorResponse&, const std::string&) {
                                logger().Warn("AcceptToSRequest sync wasn't successful.");
                            }));
    });
    (void)Guarded("pause subscription", [this] {
        // While consent is unanswered or its dialog was never shown, a move to an EEA locale can
        // make the dialog necessary, so the service listens for the app's return from the
        // background.
        if (!_persistenceService->GetBool(Keys::ConsentShowedOnce, false) ||
            GetGDPRConsentStatus() == ConsentStatus::NoResponse) {
            SubscribeToPauseNotifier();
        }
    });
    // Sits outside the guards above, so a failing sync or subscription does not stop the event.
    // The status is read when the action runs, not when it is scheduled.
    DelayedActionWithRegularWait(0.0f, [this] { Raise(_onBootChecksCompleted, GetGDPRConsentStatus()); });
}

void ComplianceService::syncGDPRStatusIfNecessary() {
    // Once the server has confirmed the current answer, repeated calls send nothing until a new
    // answer clears the flag.
    if (_persistenceService->GetBool(Keys::ConsentStatusSynced, false)) {
        return;
    }
    const ConsentStatus status = GetGDPRConsentStatus();
    logger().Debug("[GDPR] Syncing GDPRConsent Status : {0}", ::Base::EnumName(status));
    const std::string locale = GetLastLocale();
    // NoResponse takes neither branch: there is nothing to report and the flag stays false.
    if (status == ConsentStatus::Accept) {
        auto request = NewRequest<Adapters::Request::AcceptConsentRequest>(*_userService);
        request.locale = locale;
        _adapter->AcceptConsent(request, Alive([this](const RestBaseResponse&, const std::string&) {
                                    logger().Debug("[GDPR] Accept GDPRConsent Sync Succeed");
                                    // Set in the reply, not when the request goes out, so a lost
                                    // or refused request is repeated by the next sync.
                                    _persistenceService->SetBool(Keys::ConsentStatusSynced, true, true);
                                }),
                                Alive([this](const RestErrorResponse&, const std::string&) {
                                    logger().Warn("AcceptConsent sync failed.");
                                }));
    } else if (status == ConsentStatus::Deny) {
        auto request = NewRequest<Adapters::Request::DenyConsentRequest>(*_userService);
        request.locale = locale;
        _adapter->DenyConsent(request, Alive([this](const RestBaseResponse&, const std::string&) {
                                  logger().Debug("[GDPR] Deny GDPRConsent Sync Succeed");
                                  _persistenceService->SetBool(Keys::ConsentStatusSynced, true, true);
                              }),
                              Alive([this](const RestErrorResponse&, const std::string&) {
                                  logger().Warn("DenyConsent sync failed.");
                              }));
    }
}

// Settles once whether the legal version known to the server was already covered by the player's
// earlier acceptance. Later boots leave the comparison to Start, which asks for the version before
// it builds the queue.
void ComplianceService::syncLegalVersionOnce() {
    _adapter->GetLastAmendedLegal(
        NewRequest<Adapters::Request::GetLastAmendedLegalRequest>(*_userService),
        Alive([this](const RestBaseResponse& response, const std::string&) {
            // Any success reply sets the flag, even one without a version; from the next boot on,
            // Start looks for amendments.
            _persistenceService->SetBool(Keys::LegalVersionSyncedOnce, true, true);
            const auto* reply =
                dynamic_cast<const Adapters::Response::GetLastAmendedLegalResponse*>(&response);
            const std::string version = reply && reply->version ? *reply->version : std::string();
            if (version.empty()) {
                logger().Warn("handleLegalVersionSyncAction returning since version is null or empty");
                return;
            }
            // A version already accepted needs no comparison and must not be listed twice.
            if (std::find(_amendedLegalVersions.begin(), _amendedLegalVersions.end(), version) !=
                _amendedLegalVersions.end()) {
                return;
            }
            handleLegalVersionSyncAction(version);
        }),
        Alive([this](const RestErrorResponse&, const std::string&) {
            logger().Warn("GetLastAmendedLegal sync wasn't successful.");
        }));
}

// Compares the version, read as a number, with the time of the player's acceptance in epoch
// seconds. For version "1700000000" an acceptance at 1700000100 adds it to the accepted list; one
// at 1699999900 does not, and the next Start then treats the version as amended.
void ComplianceService::handleLegalVersionSyncAction(const std::string& version) {
    _adapter->GetUserData(
        NewRequest<Adapters::Request::GetUserDataRequest>(*_userService),
        Alive([this, version](const RestBaseResponse& response, const std::string&) {
            (void)Guarded("legal version acceptance", [&] {
                const auto* reply = dynamic_cast<const Adapters::Response::GetUserDataResponse*>(&response);
                // A reply of another type or without a usable userdata ends here, and the version
                // stays not accepted.
                if (!reply || !reply->userdata || !reply->userdata->is_object()) {
                    return;
                }
                const auto it = reply->userdata->find("policyAcceptedTime");
                if (it == reply->userdata->end() || !it->is_string()) {
                    return;
                }
                const std::string acceptedText = it->get<std::string>();
                const std::optional<std::int64_t> accepted =
                    PolicyAcceptedTime::ParseEpochSeconds(acceptedText);
                const std::optional<long long> legalVersion = ::Base::ParseInt64(version);
                if (!accepted || !legalVersion) {
                    logger().Warn(
                        "The legal version or its acceptance time cannot be read; it stays not accepted.");
                    return;
                }
                // The comparison is strict: an acceptance in the very second of the version does
                // not cover it.
                if (*legalVersion < *accepted) {
                    _amendedLegalVersions.push_back(version);
                    PersistAcceptedLegalVersions();
                    logger().Debug(
                        "Accept Time for TOS is later than version, it will be updated. Accept Time: {0}",
                        acceptedText);
                }
            });
        }),
        Alive([this](const RestErrorResponse&, const std::string&) {
            logger().Warn("GetUserData couldn't fetch.'");
        }));
}

void ComplianceService::OnTermOfServiceResult(bool /*accepted*/) {
    _persistenceService->SetBool(Keys::TermsOfServicesStatus, true, true);
    std::string legalVersion;
    // Start has appended an amended version at the end, so the answer to the notice is what gets
    // it stored, and back() is the version the event reports. With an empty list the event carries
    // no version.
    if (!_amendedLegalVersions.empty()) {
        PersistAcceptedLegalVersions();
        legalVersion = _amendedLegalVersions.back();
    }
    SendGdprClientAnalyticsEvent("tos_notice", "accept", legalVersion);
}

// Stores the answer given in the consent dialog. Nothing is sent from here; the cleared synced
// flag leaves that to a later syncGDPRStatusIfNecessary, unlike in
// OnConsentResultWithImmediateSync.
void ComplianceService::OnConsentResult(bool allowed) {
    const ConsentStatus status = allowed ? ConsentStatus::Accept : ConsentStatus::Deny;
    _persistenceService->SetInt(Keys::ConsentStatus, static_cast<std::int32_t>(status), true);
    _persistenceService->SetBool(Keys::ConsentStatusSynced, false, true);
    _persistenceService->SetBool(Keys::ConsentShowedOnce, true, false);
    // Ties the answer to the list it was given for, so isAdNetworksChanged has something to
    // compare with at later boots.
    SetLastReadAdNetworks();
    // Comes after the writes, so a handler that asks the service for the status gets the new
    // answer.
    Raise(_onGDPRConsentChanged, status);
    SendGdprClientAnalyticsEvent("consent_notice", allowed ? "accept" : "deny");
    _persistenceService->PersistData();
}

void ComplianceService::SetLastReadAdNetworks() {
    const std::shared_ptr<const Engine::TextAsset> resource =
        Engine::Resources::LoadText(NetworkListResource);
    if (!resource) {
        logger().Debug("[GDPR] Network list is null");
        return;
    }
    logger().Debug("[GDPR] Last read ad network list saved");
    // List and app version belong together: the version alone would make isAdNetworksChanged
    // report no change without a comparison.
    _persistenceService->SetString(Keys::LastReadAdNetworkList, resource->text(), false);
    _persistenceService->SetString(Keys::LastControlledAppVersion, Core::Infra::ApplicationInfo::Version(),
                                   false);
}

void ComplianceService::OnApplicationPauseStatus(bool paused) {
    // Just the return to the app counts, as the device's locale may have been changed in the
    // meantime.
    if (paused) {
        return;
    }
    const std::string locale = Core::Infra::ApplicationInfo::CurrentLocale();
    if (locale == _currentLocale) {
        return;
    }
    // The former locale becomes the original one. While it is not empty, the queue built below
    // holds no notice.
    _originalLocale = _currentLocale;
    _currentLocale = locale;
    _persistenceService->SetString(Keys::LastLocale, _currentLocale, false);
    _persistenceService->SetString(Keys::OriginalLocale, _originalLocale, false);
    // Terms given as accepted and not amended leave the GDPR dialog as the one in question.
    // IsGDPRApplies sees the changed _currentLocale and repeats its EEA test.
    if (BuildDialogQueue(true, GetGDPRConsentStatus(), false)) {
        if (DialogController* controller = _dialogController.Get()) {
            (void)controller->Dequeue();
        }
    }
}

// Looks for the notifier in the cached reference, then on the scene's object of that name, and
// creates the object or the component where it is missing. Callers can therefore use the result
// without a test.
UI::ApplicationPauseNotifier* ComplianceService::GetApplicationPauseNotifier() {
    if (UI::ApplicationPauseNotifier* cached = _applicationPauseNotifier.Get()) {
        return cached;
    }
    const std::string name(UI::ApplicationPauseNotifier::ObjectName);
    Engine::GameObject* object = Engine::Scene::Find(name);
    if (!object) {
        object = Engine::Scene::CreateObject(name);
    }
    auto* notifier = object->GetComponent<UI::ApplicationPauseNotifier>();
    if (!notifier) {
        notifier = object->AddComponent<UI::ApplicationPauseNotifier>();
    }
    _applicationPauseNotifier = notifier;
    return notifier;
}

void ComplianceService::SubscribeToPauseNotifier() {
    // A second subscription would run the resume check twice for one pause event.
    if (_pauseSubscribed) {
        return;
    }
    _pauseSubscribed = true;
    auto subscribe = [this] {
        UI::ApplicationPauseNotifier* notifier = GetApplicationPauseNotifier();
        _pauseHandlerId = notifier->OnApplicationPauseStatus.Add(Alive([this](bool paused) {
            (void)Guarded("resume check", [&] { OnApplicationPauseStatus(paused); });
        }));
    };
    subscribe();
    _sceneChangedId = Engine::Scene::activeSceneChanged().Add(
        Alive([this, subscribe](const std::string&, const std::string&) {
            // The cached notifier may belong to the scene just left, so it is forgotten and the
            // lookup starts afresh in the active scene.
            _applicationPauseNotifier = nullptr;
            subscribe();
        }));
}

// Privacy settings.

bool ComplianceService::ConnectionErrorOccured() {
    // Despite the question in its use, this also acts: when it returns true, the error dialog has
    // been scheduled and the caller just has to stop.
    if (IsReachable()) {
        return false;
    }
    DelayedActionWithRegularWait(0.0f, [this] {
        DialogController* controller = _dialogController.Get();
        if (!controller) {
            return;
        }
        // The notice and the two consent dialogs still need their answer, so one of them is put
        // into the queue before the error dialog is shown. Other dialogs are not kept that way.
        const DialogType current = controller->CurrentDialogType();
        if (current == DialogType::Notice || current == DialogType::CCPAConsent ||
            current == DialogType::GDPRConsent) {
            controller->PromoteCurrentIntoQueue();
        }
        controller->ShowDialog(DialogType::Error, DialogOptionsMap{{DialogOptions::ConnectionError, true}},
                               nullptr);
    });
    return true;
}

// The common end of failed requests. HideLoading matches the ShowLoading its callers made before
// sending, so it has to stay even if the dialog changes.
void ComplianceService::ShowErrorDialog() {
    if (DialogController* controller = _dialogController.Get()) {
        controller->ShowDialog(DialogType::Error, std::nullopt, nullptr);
        controller->HideLoading();
    }
}

void ComplianceService::ShowPrivacyPolicySettings() {
    // The settings can be opened when there is no controller, so one is created on demand. The
    // result is kept because the offline branch needs it too.
    const bool dialogReady = _dialogController.Get() != nullptr || CreateDialog();
    if (!IsReachable()) {
        if (!dialogReady) {
            logger().Error("Internet is not reachable and DialogController is not instantiating.");
        } else {
            _dialogController->ShowDialog(DialogType::Error,
                                          DialogOptionsMap{{DialogOptions::ConnectionError, true}}, nullptr);
        }
        return;
    }
    if (!dialogReady) {
        return;
    }
    if (!_instrumentsService) {
        logger().Fatal(kServiceDependencyFailed);
        return;
    }
    _dialogController->ShowLoading();
    // The player's location decides whether the CCPA part is offered, so the settings dialog waits
    // for the reply behind the loading display. A failed lookup shows the error dialog instead.
    _instrumentsService->GetPublicIpAndLocation(
        Alive([this](const std::string&, const std::string& country, const std::string& location) {
            DialogController* controller = _dialogController.Get();
            if (!controller) {
                return;
            }
            const ConsentStatus gdpr = GetGDPRConsentStatus();
            // The GDPR part is left out for a player who has neither answered nor been shown the
            // consent dialog; for others the context setting decides.
            const bool skipGdpr = gdpr == ConsentStatus::NoResponse && !getGDPRConsentShowedOnce()
                                      ? true
                                      : IsGDPRConsentDialogSkippingNeeded();
            const bool californian = country == ComplianceServiceConsts::CCPA::CountryUS &&
                                     location == ComplianceServiceConsts::CCPA::LocationCA;
            const ConsentStatus ccpa = GetCCPAConsentStatus();
            // Players in California get the CCPA part whatever the context says. Elsewhere it is
            // left out without a stored answer, and otherwise the context decides: a stored Deny
            // with no skip setting gives false, so the refusal can still be changed after a move.
            const bool skipCcpa = californian                         ? false
                                  : ccpa == ConsentStatus::NoResponse ? true
                                                                      : IsCCPAConsentDialogSkippingNeeded();
            DialogOptionsMap options;
            options.Set(DialogOptions::SkipCcpaConsent, skipCcpa);
            options.Set(DialogOptions::CcpaConsentStatus, ccpa);
            options.Set(DialogOptions::SkipGdprConsent, skipGdpr);
            options.Set(DialogOptions::GdprConsentStatus, gdpr);
            controller->ShowDialog(DialogType::PrivacySettings, std::move(options), nullptr);
            controller->HideLoading();
        }),
        Alive([this] {
            logger().Debug("Couldn't get ip and location.");
            ShowErrorDialog();
        }));
}

void ComplianceService::OnConsentResultWithImmediateSync(bool changed, ConsentStatus status) {
    if (changed) {
        // The flag has to be cleared before syncGDPRStatusIfNecessary runs, which returns at once
        // while it is true.
        _persistenceService->SetBool(Keys::ConsentStatusSynced, false, true);
        _persistenceService->SetInt(Keys::ConsentStatus, static_cast<std::int32_t>(status), true);
        Raise(_onGDPRConsentChanged, status);
        syncGDPRStatusIfNecessary();
        SendGdprClientAnalyticsEvent("change_consent_status", StatusStep(status));
    }
    // Sent for an unchanged choice as well, where it is the one event.
    SendGdprClientAnalyticsEvent("change_consent_status", "ok");
}

void ComplianceService::OnCCPAResultWithImmediateSync(bool changed, ConsentStatus status) {
    if (changed) {
        // The answer goes to two endpoints, and each has its own flag: one may be confirmed while
        // the other failed. Both are cleared before the syncs below, which would otherwise send
        // nothing.
        _persistenceService->SetBool(Keys::CcpaStatusSynced, false, true);
        _persistenceService->SetBool(Keys::CcpaStatusAttributionSynced, false, true);
        _persistenceService->SetInt(Keys::CcpaStatus, static_cast<std::int32_t>(status), true);
        Raise(_onCCPAConsentChanged, status);
        syncCCPAStatusIfNecessary();
        syncCCPAStatusWithAttributionSdkIfNecessary();
        setAttributionSdkEnabled(status);
        SendGdprClientAnalyticsEvent("change_ccpa_consent_status", StatusStep(status));
    }
    SendGdprClientAnalyticsEvent("ccpa_consent_notice", "close");
}

void ComplianceService::syncCCPAStatusIfNecessary() {
    // Works like syncGDPRStatusIfNecessary: a confirmed answer is not sent again, and the flag is
    // set by the success reply alone.
    if (_persistenceService->GetBool(Keys::CcpaStatusSynced, false)) {
        return;
    }
    const ConsentStatus status = GetCCPAConsentStatus();
    logger().Info("Syncing CCPA Status : {0}", ::Base::EnumName(status));
    const auto request = NewRequest<Adapters::Request::CCPAStatusRequest>(*_userService);
    // NoResponse takes neither branch and sends nothing.
    if (status == ConsentStatus::Accept) {
        _adapter->AcceptCCPA(request, Alive([this](const RestBaseResponse&, const std::string&) {
                                 logger().Debug("[GDPR] Accept CCPA Sync Succeed");
                                 _persistenceService->SetBool(Keys::CcpaStatusSynced, true, true);
                             }),
                             Alive([this](const RestErrorResponse&, const std::string&) {
                                 logger().Warn("Accept CCPA sync failed.");
                             }));
    } else if (status == ConsentStatus::Deny) {
        _adapter->DenyCCPA(request, Alive([this](const RestBaseResponse&, const std::string&) {
                               logger().Debug("[GDPR] Deny CCPA Sync Succeed");
                               _persistenceService->SetBool(Keys::CcpaStatusSynced, true, true);
                           }),
                           Alive([this](const RestErrorResponse&, const std::string&) {
                               logger().Warn("Deny CCPA sync failed.");
                           }));
    }
}

void ComplianceService::syncCCPAStatusWithAttributionSdkIfNecessary() {
    namespace Pda = Core::Compliance::Services::PersonalDataAccess;
    if (_persistenceService->GetBool(Keys::CcpaStatusAttributionSynced, false)) {
        return;
    }
    const ConsentStatus status = GetCCPAConsentStatus();
    logger().Info("Syncing CCPA Status with the attribution SDK : {0}", ::Base::EnumName(status));
    // Only a refusal is sent, since the request is about deleting attribution data. After an
    // acceptance the flag simply stays false.
    if (status != ConsentStatus::Deny) {
        return;
    }
    // Without the core compliance service the request still goes out, with both identifiers
    // absent.
    std::shared_ptr<Pda::IQNDLPersonalDataAccessService> access =
        _coreComplianceService ? _coreComplianceService->PersonalDataAccessService() : nullptr;
    // Runs one getter on the data links and turns a failure into an absent identifier, so the
    // refusal is sent even when an identifier cannot be read. Missing authorization is an expected
    // case and is not logged; other exceptions are.
    auto read = [this, &access](auto get) -> std::optional<std::string> {
        if (!access) {
            return std::nullopt;
        }
        try {
            return get(access->DataLinks());
        } catch (const Pda::PersonalDataAccessNotAuthorizedException&) {
            return std::nullopt;
        } catch (const std::exception& e) {
            logger().Warn("A device identifier cannot be read: {0}", std::string(e.what()));
            return std::nullopt;
        }
    };
    std::optional<std::string> idfa;
    // The advertising id is asked for just after the authorization check; the vendor id below
    // relies on the handling in read.
    if (_coreComplianceService && _coreComplianceService->IsIDFAAccessAuthorized()) {
        idfa = read([](Pda::DataAccessLinks& links) { return links.PlatformAdvertisingId(); });
    }
    std::optional<std::string> idfv =
        read([](Pda::DataAccessLinks& links) { return links.PlatformVendorId(); });

    auto request = NewRequest<Adapters::Request::CCPAStatusAttributionSdkRequest>(*_userService);
    request.idfa = std::move(idfa);
    request.idfv = std::move(idfv);
    _adapter->DenyCCPAAttributionSdk(
        request, Alive([this](const RestBaseResponse&, const std::string&) {
            logger().Debug("[GDPR] Deny CCPA attribution data delete Sync Succeed");
            _persistenceService->SetBool(Keys::CcpaStatusAttributionSynced, true, true);
        }),
        Alive([this](const RestErrorResponse&, const std::string&) {
            logger().Warn("Deny CCPA attribution data delete sync failed.");
        }));
}

void ComplianceService::setAttributionSdkEnabled(ConsentStatus status) {
    std::shared_ptr<Analytics::IAnalyticsAdapter> adapter =
        _analyticsService ? _analyticsService->GetImplementationById(
                                Analytics::AttributionSdkAnalyticsAdapter::ImplementationId)
                          : nullptr;
    // The cast of a null pointer gives null, so a missing service, a missing adapter and an
    // adapter of another type all end in the warning.
    auto* attribution = dynamic_cast<Analytics::AttributionSdkAnalyticsAdapter*>(adapter.get());
    if (!attribution) {
        logger().Warn("The attribution SDK's analytics adapter was not found; it is not switched.");
        return;
    }
    // Just Deny turns the SDK off; NoResponse counts like Accept.
    attribution->Enable(status != ConsentStatus::Deny);
}

// Show my data.

void ComplianceService::OnShowMyDataRequest() {
    if (ConnectionErrorOccured()) {
        return;
    }
    // The dialog is scheduled rather than opened from within the event that asked for it.
    DelayedActionWithRegularWait(0.0f, [this] {
        if (DialogController* controller = _dialogController.Get()) {
            controller->ShowDialog(DialogType::ShowMyData, std::nullopt, nullptr);
        }
    });
}

void ComplianceService::OnShowMyData(const std::string& email) {
    if (ConnectionErrorOccured()) {
        return;
    }
    // The loading display starts before the request, and both replies end it: success after the
    // next dialog is shown, failure through ShowErrorDialog.
    if (DialogController* controller = _dialogController.Get()) {
        controller->ShowLoading();
    }
    auto request = NewRequest<Adapters::Request::ShowPersonalDataRequestRequest>(*_userService);
    request.email = email;
    _adapter->ShowPersonalDataRequest(
        request, Alive([this, email](const RestBaseResponse&, const std::string&) {
            // Looked up again, since the controller may have gone while the request ran.
            if (DialogController* controller = _dialogController.Get()) {
                controller->ShowDialog(DialogType::Confirmation,
                                       DialogOptionsMap{{DialogOptions::ConfirmationEmail, email}}, nullptr);
                controller->HideLoading();
            }
        }),
        Alive([this](const RestErrorResponse&, const std::string&) { ShowErrorDialog(); }));
    // Marks that the address was submitted, whatever the server's reply will be.
    SendGdprClientAnalyticsEvent("show_my_data", "submit_email");
}

// The step after OnShowMyData: the server checks the code against the address, and its reply
// chooses between the Success and the Error dialog.
void ComplianceService::OnConfirmation(const std::string& email, const std::string& code) {
    if (ConnectionErrorOccured()) {
        return;
    }
    if (DialogController* controller = _dialogController.Get()) {
        controller->ShowLoading();
    }
    auto request = NewRequest<Adapters::Request::VerifyEmailForShowPersonalDataRequest>(*_userService);
    request.email = email;
    request.emailVerificationCode = code;
    _adapter->VerifyEmailForShowPersonalData(
        request, Alive([this](const RestBaseResponse&, const std::string&) {
            if (DialogController* controller = _dialogController.Get()) {
                controller->ShowDialog(DialogType::Success, std::nullopt, nullptr);
                controller->HideLoading();
            }
        }),
        Alive([this](const RestErrorResponse&, const std::string&) { ShowErrorDialog(); }));
    SendGdprClientAnalyticsEvent("show_my_data", "submit_code");
}

// Sends no request to the server. The player is taken back to the ShowMyData dialog, where
// submitting the address again leads through OnShowMyData.
void ComplianceService::OnRequestNewCode(const std::string& /*email*/) {
    SendGdprClientAnalyticsEvent("show_my_data", "request_new_code");
    DelayedActionWithRegularWait(0.0f, [this] {
        if (DialogController* controller = _dialogController.Get()) {
            controller->ShowDialog(DialogType::ShowMyData, std::nullopt, nullptr);
        }
    });
}

void ComplianceService::OnRequestCode(const std::optional<std::string>& email) {
    SendGdprClientAnalyticsEvent("show_my_data", "enter_code");
    // A known address is enough to open the dialog for the code. Without one the server's user
    // record has to tell how far the player has come.
    if (email) {
        DelayedActionWithRegularWait(0.0f, [this, address = *email] {
            if (DialogController* controller = _dialogController.Get()) {
                controller->ShowDialog(DialogType::Confirmation,
                                       DialogOptionsMap{{DialogOptions::ConfirmationEmail, address}},
                                       nullptr);
            }
        });
        return;
    }
    if (DialogController* controller = _dialogController.Get()) {
        controller->ShowLoading();
    }
    _adapter->GetUserData(
        NewRequest<Adapters::Request::GetUserDataRequest>(*_userService),
        Alive([this](const RestBaseResponse& response, const std::string&) {
            DialogController* controller = _dialogController.Get();
            if (!controller) {
                return;
            }
            const auto* reply = dynamic_cast<const Adapters::Response::GetUserDataResponse*>(&response);
            // This pointer and address refer into the reply, so they are good within this callback
            // only and are not passed on to a delayed action.
            const Json* userdata =
                reply && reply->userdata && reply->userdata->is_object() ? &*reply->userdata : nullptr;
            const Json* address = nullptr;
            bool verified = false;
            if (userdata) {
                // A null email counts as none, and emailIsVerified has to be a JSON boolean: the
                // text "true" leaves verified false.
                if (auto it = userdata->find("email"); it != userdata->end() && !it->is_null()) {
                    address = &*it;
                }
                if (auto it = userdata->find("emailIsVerified"); it != userdata->end() && it->is_boolean()) {
                    verified = it->get<bool>();
                }
            }
            // A verified address is done, an unverified one still needs its code, and without an
            // address the player is asked to enter one.
            if (address && verified) {
                controller->ShowDialog(DialogType::Success, std::nullopt, nullptr);
            } else if (address) {
                const std::string text = address->is_string() ? address->get<std::string>() : address->dump();
                controller->ShowDialog(DialogType::Confirmation,
                                       DialogOptionsMap{{DialogOptions::ConfirmationEmail, text}}, nullptr);
            } else {
                controller->ShowDialog(DialogType::ShowMyData,
                                       DialogOptionsMap{{DialogOptions::ShowEnterEmailError, true}}, nullptr);
            }
            controller->HideLoading();
        }),
        Alive([this](const RestErrorResponse&, const std::string&) { ShowErrorDialog(); }));
}

// Delete my data.

void ComplianceService::OnDeleteDataRequest(bool confirmed) {
    // The order of the tests matters: ConnectionErrorOccured schedules the error dialog, which a
    // player who said no must not see.
    if (!confirmed || ConnectionErrorOccured()) {
        return;
    }
    SendGdprClientAnalyticsEvent("delete_my_data", "confirm_first");
    DelayedActionWithRegularWait(0.0f, [this] {
        if (DialogController* controller = _dialogController.Get()) {
            controller->ShowDialog(DialogType::DeleteMyDataConfirmation, std::nullopt, nullptr);
        }
    });
}

void ComplianceService::OnDeleteDataConfirmedRequest(bool confirmed) {
    // The answer is tested before the connection for the same reason as in OnDeleteDataRequest.
    if (!confirmed || ConnectionErrorOccured()) {
        return;
    }
    if (DialogController* controller = _dialogController.Get()) {
        controller->ShowLoading();
    }
    auto request = NewRequest<Adapters::Request::DeletePersonalDataRequestRequest>(*_userService);
    request.locale = GetLastLocale();
    request.toSStatus = _persistenceService->GetBool(Keys::TermsOfServicesStatus, false);
    const ConsentStatus gdpr = GetGDPRConsentStatus();
    // An unanswered consent leaves gdprStatus as it is, which keeps it apart from a refusal:
    // Accept gives true and Deny false.
    if (gdpr != ConsentStatus::NoResponse) {
        request.gdprStatus = gdpr == ConsentStatus::Accept;
    }
    _adapter->DeletePersonalDataRequest(
        request, Alive([this](const RestBaseResponse&, const std::string&) { OnDeleteDataSucceeded(); }),
        Alive([this](const RestErrorResponse&, const std::string&) { ShowErrorDialog(); }));
}

// Runs once the server has taken the deletion. Terms and consent go back to unanswered, then the
// deletion callback runs, and the app closes after a wait.
void ComplianceService::OnDeleteDataSucceeded() {
    _persistenceService->SetBool(Keys::TermsOfServicesStatus, false, true);
    _persistenceService->SetInt(Keys::ConsentStatus, static_cast<std::int32_t>(ConsentStatus::NoResponse),
                                true);
    SendGdprClientAnalyticsEvent("delete_my_data", "confirm_second");
    if (_onDeleteDataFromDevice) {
        (void)Guarded("local data deletion", _onDeleteDataFromDevice);  // the quit still follows
    }
    // The quit is on a timer, so it comes even if the player never answers the DeletedData dialog;
    // an answer quits sooner through OnDeletedDataResult.
    DelayedActionWithRegularWait(ComplianceServiceConsts::WaitTimeBeforeClose, [this] { Quit(); });
    DelayedActionWithRegularWait(0.0f, [this] {
        if (DialogController* controller = _dialogController.Get()) {
            controller->ShowDialog(DialogType::DeletedData, std::nullopt, nullptr);
        }
    });
}

void ComplianceService::OnDeletedDataResult() {
    // Offline the answer leads to the error dialog instead of the quit; the timer set by
    // OnDeleteDataSucceeded still runs.
    if (ConnectionErrorOccured()) {
        return;
    }
    SendGdprClientAnalyticsEvent("delete_my_data", "ok");
    Quit();
}

void ComplianceService::OpenLegalPage(std::string_view key, std::string_view fallback) {
    // An address set in the context under this key replaces the built-in one; a missing or empty
    // entry gives the fallback.
    const std::string url = ContextText(key, fallback);
    if (!Engine::Application::OpenURL(url)) {
        logger().Warn("The legal page could not be opened.");
    }
}

}  // namespace Corvane::Framework::Services::Compliance
