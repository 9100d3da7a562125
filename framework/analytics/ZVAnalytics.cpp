/*
 * Turns tracking calls into records and passes them to a buffer, while pause and resume signals
 * from a scene object close and open sessions. Build makes the record from the open session, or
 * from the last ended one during a pause, and SendEvent gives it to the buffer; attribution goes
 * straight to HttpAdapter instead. The constructor sets up store, adapter, buffer and session in
 * that order, since the later ones use the earlier. Terminate closes things down, and after
 * DestroyAnalyticsData the tracking calls return without building anything.
 */
#include "framework/analytics/ZVAnalytics.h"

#include <exception>
#include <utility>

#include "base/Reset.h"
#include "base/Text.h"
#include "engine/Application.h"
#include "engine/GameObject.h"
#include "engine/Scene.h"
#include "framework/analytics/Adapters/HttpAdapter.h"
#include "framework/analytics/AnalyticsErrors.h"
#include "framework/analytics/BufferAsync.h"
#include "framework/analytics/BufferAsyncThreadOptimized.h"
#include "framework/analytics/BufferSync.h"
#include "framework/analytics/EventFactory.h"
#include "framework/analytics/Libraries/File/AtomicFile.h"
#include "framework/core/Infra/DeviceInfo.h"
#include "framework/core/Services/Base/ServiceLocator.h"

namespace Corvane::Framework::Services::Analytics::SDK {

using Core::Compliance::IQNDLCoreComplianceService;
using Enums::EventType;

namespace {

// Returns a reference to the one slot, so that Storage, ForgetStorage and the registered reset
// work on the same pointer. Emptying the slot drops only this reference: a living client keeps the
// store it took at construction.
std::shared_ptr<Libraries::File::DictionaryFile>& TheStorage() {
    static std::shared_ptr<Libraries::File::DictionaryFile> storage;
    return storage;
}

// The initialiser is there for its side effect, registering the reset when the program's statics
// are set up.
const bool kReset = ::Base::RegisterReset("Corvane.Framework.Services.Analytics.SDK.ZVAnalytics.storage",
                                          [] { TheStorage().reset(); });

// The compliance service is optional: a missing service and a throwing lookup both give null, and
// the post-login record then goes out without "idfa_authorized". The constructor asks once, so a
// service registered later is not noticed by that client.
std::shared_ptr<IQNDLCoreComplianceService> LookUpCoreCompliance() {
    try {
        Core::Services::Base::ServiceLocator& locator = Core::Services::Base::ServiceLocator::Instance();
        if (locator.HasService<IQNDLCoreComplianceService>()) {
            return locator.GetService<IQNDLCoreComplianceService>();
        }
    } catch (...) {
    }
    return nullptr;
}

std::string PlatformName() {
    return ::Base::ToLowerAscii(::Base::EnumName(Core::Infra::DeviceInfo::Platform()));
}

}  // namespace

std::shared_ptr<Libraries::File::DictionaryFile> ZVAnalytics::Storage() {
    std::shared_ptr<Libraries::File::DictionaryFile>& storage = TheStorage();
    if (!storage) {
        storage = std::make_shared<Libraries::File::DictionaryFile>(Filename, "", "");
    }
    return storage;
}

void ZVAnalytics::ForgetStorage() {
    TheStorage().reset();
}

ZVAnalytics::ZVAnalytics(std::shared_ptr<ZVAConfig> config)
    : _logger(Logging::Logger::Factory::Create<ZVAnalytics>()), _self(std::make_shared<ZVAnalytics*>(this)) {
    // The value -1 means that no session has ended yet. It keeps the first InitSession from
    // tracking a login, which the constructor does itself at its end, after the install record of
    // a first launch.
    _lastIndex = -1;
    _coreComplianceService = LookUpCoreCompliance();
    _config = std::move(config);
    _storage = Storage();
    _logger.Info("Initializing Corvane Analytics in DEBUG mode.");
    InitAdapter();
    InitBuffer();
    InitSession();
    if (!_storage->HasKey(IsInstallSent)) {
        TrackInstall();
    }
    TrackLogin();
}

// Neither ends the session nor writes the store. After Terminate the adapter is already gone and
// the call does nothing.
ZVAnalytics::~ZVAnalytics() {
    DestroyAdapter();
}

void ZVAnalytics::InitAdapter() {
    _logger.Info("Initializing scene adapter.");
    Adapters::SceneAdapter* adapter = Engine::Scene::Create<Adapters::SceneAdapter>(SceneObjectName);
    // Both listeners hold a bare pointer to this client, so they must be removed before it dies;
    // DestroyAdapter does that.
    adapter->AddListeners([this](bool paused) { OnPause(paused); }, [this] { Terminate(); });
    _adapter = adapter;
}

void ZVAnalytics::InitBuffer() {
    if (_buffer) {
        // The old buffer is saved before it goes, because its successor is opened on the same file
        // name.
        _buffer->Persist();
        _buffer.reset();
    }
    switch (_config->BufferType) {
        case Enums::BufferType::Async:
            _buffer = std::make_unique<BufferAsync>(BufferFilename, _config, _adapter.Get());
            break;
        case Enums::BufferType::AsyncThreadOptimized:
            _buffer = std::make_unique<BufferAsyncThreadOptimized>(BufferFilename, _config, _adapter.Get());
            break;
        default:
            _buffer = std::make_unique<BufferSync>(BufferFilename, _config, _adapter.Get());
            break;
    }
    _buffer->KickQueue();
}

// Opens a session, first ending one that is still open. The creation listeners are told last, when
// the new session is in place and its login, if any, has been tracked. The call from the
// constructor reaches no listener, as none can have been added by then.
void ZVAnalytics::InitSession() {
    if (_session) {
        KillSession();
    }
    _session = std::make_unique<Session>(_storage);
    _endedSession.reset();
    _endedSessionDetails.reset();
    _logger.Debug("Creating session: {0}", _session->GetIndex());
    // A login belongs to a new index, not to every resume. If the pause stored 5 and the session
    // now has 6, a login is tracked; if it still has 5, none is. On the first run _lastIndex is -1
    // and the check fails.
    if (_session->GetIndex() != _lastIndex && _lastIndex != -1) {
        _logger.Debug("It's a new session, tracking new login.");
        TrackLogin();
    }
    _onSessionCreated.Raise();
}

// The order matters. Ending listeners run while the session is open, so what they track still
// belongs to it; the details are captured before EndSession; and the ended listeners run once
// _session is empty, so their records use the ended session. A second call finds no session and
// returns, as when Terminate follows a pause.
void ZVAnalytics::KillSession() {
    if (!_session) {
        return;
    }
    _onSessionEnding.Raise();
    _lastIndex = _session->GetIndex();
    _endedSessionDetails = EventFactory::GetSessionDetails(*_session);
    _session->EndSession();
    _storage->Write();
    _endedSession = std::move(_session);
    _onSessionEnded.Raise();
}

void ZVAnalytics::TrackInstall() {
    _logger.Info("Tracking install.");
    if (std::optional<Event> ev = Build(EventType::Install, std::nullopt, std::nullopt, 0)) {
        SendEvent(std::move(*ev));
    }
    // Set even when no record could be built, so a failed install record is not tried again at the
    // next launch.
    _storage->SetString(IsInstallSent, "True", true);
}

// Sends two records: a bare login without a payload, then a "post_login" event with identities and
// versions. They are independent, so a login that cannot be built does not hold back the second.
void ZVAnalytics::TrackLogin() {
    _logger.Info("Tracking login.");
    if (std::optional<Event> login = Build(EventType::Login, std::nullopt, std::nullopt, 0)) {
        SendEvent(std::move(*login));
    }
    _logger.Info("Tracking post login.");
    TextMap payload;
    payload.reserve(10);
    payload.insert("idfa", _config->IDFA);
    payload.insert("idfv", _config->IDFV);
    payload.insert("platform", PlatformName());
    payload.insert("app_version", _config->ApplicationVersion);
    payload.insert("sdk_version", std::string(ZVAConfig::InternalSDKVersion));
    payload.insert("v", std::string("1"));
    std::optional<Event> postLogin =
        Build(EventType::Event, std::move(payload), std::string("post_login"), 0);
    if (!postLogin) {
        return;
    }
    // Added after Build, so the service's answer replaces a value that a payload provider may have
    // given under the same key.
    if (_coreComplianceService && postLogin->p) {
        postLogin->p->insert_or_assign(
            "idfa_authorized",
            std::string(::Base::BoolText(_coreComplianceService->IsIDFAAccessAuthorized())));
    }
    SendEvent(std::move(*postLogin));
}

// Needs an open or an ended session; InitSession runs before the first record, and KillSession
// moves the session over rather than dropping it, so one of them is there. Exceptions end here as
// a logged error and an empty result, which callers must check before sending.
std::optional<Event> ZVAnalytics::Build(EventType type, std::optional<TextMap> payload,
                                        const std::optional<std::string>& eventName, std::int32_t amount) {
    const std::string what = eventName ? *eventName : ::Base::EnumName(type);
    try {
        if (_session) {
            return EventFactory::CreateEvent(*_session, type, std::move(payload), eventName, amount,
                                             *_config);
        }
        // Paused: the session that the pause ended describes the record.
        Event ev =
            EventFactory::CreateEvent(*_endedSession, type, std::move(payload), eventName, amount, *_config);
        // The details captured at the end replace those just computed, so a record built long into
        // the pause still gives the session's length as it was when the pause began.
        if (_endedSessionDetails) {
            ev.s = *_endedSessionDetails;
        }
        return ev;
    } catch (const DuplicateKeyError& e) {
        _logger.Error("The record '{0}' is dropped: its payload already holds the key '{1}'.", what, e.Key());
    } catch (const PayloadProviderError& e) {
        _logger.Error("The record '{0}' is dropped: the payload provider of the key '{1}' failed.", what,
                      e.Key(), std::current_exception());
    } catch (...) {
        _logger.Error("The record '{0}' is dropped: it cannot be built.", what, std::current_exception());
    }
    return std::nullopt;
}

void ZVAnalytics::SendEvent(Event ev) {
    // The check spares the work of writing the record as JSON when the line would not be logged.
    if (_logger.IsLoggable(Logging::LogLevel::Info)) {
        _logger.Info("Sending event: {0}", ev.ToJson());
    }
    _buffer->Send(std::move(ev));
}

void ZVAnalytics::TrackEvent(const std::string& eventType, const TextMap* parameters) {
    if (_analyticsDataDestroyed) {
        return;
    }
    _logger.Info("Tracking Event.");
    // Null parameters become an empty payload, not a missing one, unlike install and login, which
    // pass none. The caller's map is copied, so it stays unchanged.
    TextMap payload;
    if (parameters) {
        payload = *parameters;
    }
    if (std::optional<Event> ev = Build(EventType::Event, std::move(payload), eventType, 0)) {
        SendEvent(std::move(*ev));
    }
}

void ZVAnalytics::TrackRevenue(std::int32_t amount, const TextMap* parameters) {
    if (_analyticsDataDestroyed) {
        return;
    }
    _logger.Info("Tracking Revenue.");
    TextMap payload;
    if (parameters) {
        payload = *parameters;
    }
    if (std::optional<Event> ev = Build(EventType::Revenue, std::move(payload), std::nullopt, amount)) {
        SendEvent(std::move(*ev));
    }
}

std::optional<Event> ZVAnalytics::CreateServerRevenueEvent(std::int32_t amount, const TextMap* parameters) {
    if (_analyticsDataDestroyed) {
        return std::nullopt;
    }
    _logger.Info("Creating Server Revenue Event.");
    TextMap payload;
    if (parameters) {
        payload = *parameters;
    }
    // Passes through the same Build as sent records, so it also works during a pause and fails on
    // the same payload keys.
    return Build(EventType::ServerRevenue, std::move(payload), std::nullopt, amount);
}

void ZVAnalytics::TrackAttribution(const std::optional<std::string>& attributionId,
                                   const std::optional<std::string>& idfa,
                                   const std::optional<std::string>& /*userId*/,
                                   const std::optional<std::string>& idfv, AttributionResult onResult) {
    if (_analyticsDataDestroyed) {
        if (onResult) {
            onResult(false);
        }
        return;
    }
    _logger.Info("Tracking Attribution.");
    TextMap payload;
    payload.reserve(6);
    payload.insert("adid", attributionId);
    payload.insert("idfa", idfa);
    payload.insert("idfv", idfv);
    payload.insert("platform", std::string("android"));
    std::optional<Event> ev = Build(EventType::Event, std::move(payload), std::string("id_mapping"), 0);
    // The adapter is gone after Terminate, and the upload needs it as its host, so the caller
    // hears false at once.
    if (!ev || !_adapter) {
        if (onResult) {
            onResult(false);
        }
        return;
    }
    _logger.Info("Sending attribution: {0}", ev->ToJson());
    // The callbacks capture this weak pointer instead of the client, since an answer may come
    // after the client is gone. Locking then fails and only the log line is skipped; onResult is
    // still called.
    std::weak_ptr<ZVAnalytics*> self = _self;
    Adapters::HttpAdapter::SendAttribution(
        _adapter.Get(), *_config, *ev,
        [self, onResult] {
            if (auto client = self.lock()) {
                (*client)->_logger.Info("Attribution sending results in success.");
            }
            if (onResult) {
                onResult(true);
            }
        },
        [self, onResult] {
            if (auto client = self.lock()) {
                (*client)->_logger.Info("Attribution sending results in fail.");
            }
            if (onResult) {
                onResult(false);
            }
        });
}

bool ZVAnalytics::HasPendingEvents() const {
    return _buffer && _buffer->HasPendingEvents();
}

std::optional<std::int64_t> ZVAnalytics::SessionIndex() const {
    if (!_session) {
        return std::nullopt;
    }
    return _session->GetIndex();
}

void ZVAnalytics::OnPause(bool paused) {
    // Repeated signals are ignored: a second resume would otherwise end the running session and
    // open another. The flag changes only after the session work, so session listeners still see
    // the previous IsPaused value.
    if (paused == _isPaused) {
        return;
    }
    if (paused) {
        KillSession();
    } else {
        InitSession();
    }
    _isPaused = paused;
}

void ZVAnalytics::Terminate() {
    KillSession();
    // KillSession writes the store only if a session was open; this write also covers an end that
    // comes during a pause.
    _storage->Write();
    if (_buffer) {
        _buffer->DestroyBuffer();
    }
    DestroyAdapter();
}

void ZVAnalytics::DestroyAdapter() {
    Adapters::SceneAdapter* adapter = _adapter.Get();
    if (!adapter) {
        return;
    }
    _logger.Info("Destroying scene adapter.");
    // Listeners go first, so that destroying the object does not call Terminate again through
    // them.
    adapter->RemoveListeners();
    Engine::Scene::Destroy(adapter->gameObject());
    _adapter = nullptr;
}

void ZVAnalytics::DestroyAnalyticsData() {
    _logger.Warn("Analytics data will be destroyed");
    // Has to come before the deletion, because it writes the store and would otherwise bring the
    // file back.
    Terminate();
    const std::string folder = Engine::Application::persistentDataPath();
    // The names repeat Filename and BufferFilename with a leading slash, so a change to those
    // constants must be made here too. One failed deletion is logged and the loop goes on to the
    // next file.
    for (const char* name : {"/corvane_analytics_store", "/corvane_analytics_store.signature",
                             "/corvane_analytics_store.tmp", "/corvane_analytics_buffer"}) {
        const std::string path = folder + name;
        bool removed = false;
        try {
            removed = Libraries::File::AtomicFile::RemoveIfPresent(path);
        } catch (...) {
            removed = false;
        }
        if (!removed) {
            _logger.Error("An error occured while deleting analytics data: {0} cannot be deleted", path);
        }
    }
    // Destroyed in any case: a file left behind is not written again by this process.
    _analyticsDataDestroyed = true;
}

}  // namespace Corvane::Framework::Services::Analytics::SDK
