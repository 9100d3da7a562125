#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "base/Event.h"
#include "engine/Object.h"
#include "framework/analytics/Adapters/SceneAdapter.h"
#include "framework/analytics/Enums/EventType.h"
#include "framework/analytics/Event.h"
#include "framework/analytics/IBuffer.h"
#include "framework/analytics/Libraries/File/DictionaryFile.h"
#include "framework/analytics/Session.h"
#include "framework/analytics/ZVAConfig.h"
#include "framework/compliance/Core/Compliance/HandlerList.h"
#include "framework/core/Logging/Logger.h"
#include "framework/interfaces/Core/Compliance/IQNDLCoreComplianceService.h"

namespace Corvane::Framework::Services::Analytics::SDK {

// The analytics client: builds the records of the application's analytics, keeps the session
// count in the signed store and hands every record to its event buffer, which uploads them one at
// a time. Made once per process by ZVA::Init; main thread only.
//
// A record that cannot be built (a caller's payload holding "o" or "t", a payload provider that
// throws) is dropped with an Error line naming the key; tracking never throws. A record built
// while the application is paused (no session open) carries the details of the session that the
// pause ended: its index and its length at that end.
class ZVAnalytics {
public:
    using SessionListener = ::Base::Callback<void()>;
    // Told whether the server accepted the attribution mapping; not called when the upload is cut
    // off by the end of the client's scene object.
    using AttributionResult = std::function<void(bool accepted)>;

    static constexpr const char* Filename = "corvane_analytics_store";
    static constexpr const char* BufferFilename = "corvane_analytics_buffer";
    static constexpr const char* IsInstallSent = "installSent";
    static constexpr const char* SceneObjectName = "_corvane_analytics";

    // The process's store, loaded on first use (tests start again from a fresh one through the
    // singleton reset).
    static std::shared_ptr<Libraries::File::DictionaryFile> Storage();
    // The next Storage() loads the store again.
    static void ForgetStorage();

    explicit ZVAnalytics(std::shared_ptr<ZVAConfig> config);
    ~ZVAnalytics();
    ZVAnalytics(const ZVAnalytics&) = delete;
    ZVAnalytics& operator=(const ZVAnalytics&) = delete;

    const std::shared_ptr<ZVAConfig>& Config() const { return _config; }

    void AddOnSessionEnding(const SessionListener& listener) { _onSessionEnding.Add(listener); }
    void RemoveOnSessionEnding(const SessionListener& listener) { _onSessionEnding.Remove(listener); }
    void AddOnSessionEnded(const SessionListener& listener) { _onSessionEnded.Add(listener); }
    void RemoveOnSessionEnded(const SessionListener& listener) { _onSessionEnded.Remove(listener); }
    void AddOnSessionCreated(const SessionListener& listener) { _onSessionCreated.Add(listener); }
    void RemoveOnSessionCreated(const SessionListener& listener) { _onSessionCreated.Remove(listener); }

    void TrackEvent(const std::string& eventType, const TextMap* parameters);
    void TrackRevenue(std::int32_t amount, const TextMap* parameters);
    // The server-revenue record, neither sent nor buffered; none once destroyed or when it cannot
    // be built.
    std::optional<Event> CreateServerRevenueEvent(std::int32_t amount, const TextMap* parameters);
    // Posts the "id_mapping" record straight to the attribution endpoint; onResult (when given)
    // learns the outcome, and false at once when nothing was posted.
    void TrackAttribution(const std::optional<std::string>& attributionId,
                          const std::optional<std::string>& idfa, const std::optional<std::string>& userId,
                          const std::optional<std::string>& idfv, AttributionResult onResult = nullptr);
    bool HasPendingEvents() const;
    // Ends the session and the uploads, deletes the client's four files and leaves the client
    // destroyed for the rest of the process, also when a file could not be deleted (logged at
    // Error with its path).
    void DestroyAnalyticsData();

    bool IsPaused() const { return _isPaused; }
    bool IsDestroyed() const { return _analyticsDataDestroyed; }
    // The open session's index, or none while paused or after the end.
    std::optional<std::int64_t> SessionIndex() const;
    IBuffer* Buffer() const { return _buffer.get(); }

private:
    void InitAdapter();
    void InitBuffer();
    void InitSession();
    void KillSession();
    void TrackInstall();
    void TrackLogin();
    void OnPause(bool paused);
    void Terminate();
    void DestroyAdapter();

    // The record, or none (logged) when it cannot be built.
    std::optional<Event> Build(Enums::EventType type, std::optional<TextMap> payload,
                               const std::optional<std::string>& eventName, std::int32_t amount);
    void SendEvent(Event ev);

    Core::Compliance::HandlerList<SessionListener> _onSessionEnding;
    Core::Compliance::HandlerList<SessionListener> _onSessionEnded;
    Core::Compliance::HandlerList<SessionListener> _onSessionCreated;
    Engine::Ref<Adapters::SceneAdapter> _adapter;
    std::unique_ptr<IBuffer> _buffer;
    std::shared_ptr<ZVAConfig> _config;
    std::shared_ptr<Libraries::File::DictionaryFile> _storage;
    std::unique_ptr<Session> _session;
    // The last session ended and its details at its end: what a record built while paused tells.
    std::unique_ptr<Session> _endedSession;
    std::optional<TextMap> _endedSessionDetails;
    std::int64_t _lastIndex = -1;
    bool _isPaused = false;
    bool _analyticsDataDestroyed = false;
    Logging::Logger& _logger;
    std::shared_ptr<Core::Compliance::IQNDLCoreComplianceService> _coreComplianceService;
    // Attribution uploads in flight hold it weakly: an answer that outlives the client does nothing.
    std::shared_ptr<ZVAnalytics*> _self;
};

}  // namespace Corvane::Framework::Services::Analytics::SDK
