/*
 * Queues analytics events in memory and in a file, and uploads them one at a time, oldest first.
 * Send stamps and appends an event, rewrites the file and tries to start an upload. Each success
 * drops the head and starts the next, so the queue drains until it is empty or an upload fails. A
 * flag keeps a single request in flight; nothing here locks, so calls and callbacks must share one
 * thread.
 */
#include "framework/analytics/BufferSync.h"

#include <stdexcept>
#include <utility>

#include "engine/Application.h"
#include "framework/analytics/Adapters/HttpAdapter.h"
#include "framework/analytics/AnalyticsSettings.h"
#include "framework/analytics/Libraries/EventUtils.h"

namespace Corvane::Framework::Services::Analytics::SDK {

using Libraries::EventUtils;

std::string BufferSync::EncryptionKey() {
    return AnalyticsSettings::EncryptionKey();
}

std::vector<std::uint8_t> BufferSync::EncryptionIV() {
    return AnalyticsSettings::EncryptionIV();
}

BufferSync::BufferSync(const std::string& bufferFile, std::shared_ptr<ZVAConfig> config,
                       Adapters::SceneAdapter* adapter)
    : _logger(Logging::Logger::Factory::Create<BufferSync>()),
      _isSdkOnline(ZVAConfig::AnalyticsEventPayloadValueClientOnline),
      _self(std::make_shared<BufferSync*>(this)) {
    // Checked before the file is opened, since SendFirstInQueue dereferences the configuration.
    if (!config) {
        throw std::invalid_argument("the buffer needs the client's configuration");
    }
    _logger.Info("Buffer created");
    _filename = Engine::Application::persistentDataPath() + "/" + bufferFile;
    _file.emplace(_filename, _logger);
    _adapter = adapter;
    _config = std::move(config);
    LoadFromFile();
    SendFirstInQueue();
}

BufferSync::~BufferSync() = default;

void BufferSync::Send(Event ev) {
    EventUtils::AddEventCreateClientTimestampToPayload(ev);
    EventUtils::AddOnlineStatusToPayload(ev, _isSdkOnline);
    _buffer.push_back(Entry{std::move(ev), {}});
    WriteToFile();
    SendFirstInQueue();
}

void BufferSync::Persist() {
    WriteToFile();
}

void BufferSync::KickQueue() {
    SendFirstInQueue();
}

void BufferSync::DestroyBuffer() {}

bool BufferSync::HasPendingEvents() const {
    return !_buffer.empty();
}

void BufferSync::LoadFromFile() {
    _file->Load(_buffer);
}

void BufferSync::SendFirstInQueue() {
    if (_isInProgress || _buffer.empty()) {
        return;
    }
    // Set before the call: if a callback ran inside SendEvent, setting the flag afterwards would
    // leave it true and block later uploads.
    _isInProgress = true;
    std::weak_ptr<BufferSync*> self = _self;
    Adapters::HttpAdapter::SendEvent(
        _adapter.Get(), *_config, _buffer.front().event,
        [self] {
            if (auto buffer = self.lock()) {
                (*buffer)->OnSuccess();
            }
        },
        [self] {
            if (auto buffer = self.lock()) {
                (*buffer)->OnFailure();
            }
        });
}

void BufferSync::OnSuccess() {
    _isSdkOnline = ZVAConfig::AnalyticsEventPayloadValueClientOnline;
    if (!_buffer.empty()) {
        _buffer.pop_front();
    }
    // Must be cleared before SendFirstInQueue, which returns at once while it is set.
    _isInProgress = false;
    // A kill between the server's answer and this rewrite leaves the event in the file, so it is
    // uploaded again after a restart.
    WriteToFile();
    SendFirstInQueue();
}

void BufferSync::OnFailure() {
    _isSdkOnline = ZVAConfig::AnalyticsEventPayloadValueClientOffline;
    if (!_buffer.empty()) {
        Entry& head = _buffer.front();
        if (head.event.p) {
            // Only the failed head is re-marked. With A, B and C queued and A failing, B and C
            // keep the flag they got in Send.
            if (std::optional<std::string>* online =
                    head.event.p->get(ZVAConfig::AnalyticsEventPayloadKeyEventCreateIsClientOnline)) {
                *online = ZVAConfig::AnalyticsEventPayloadValueClientOffline;
                head.line.clear();  // its file copy keeps the old flag until the next rewrite
            }
        }
    }
    _isInProgress = false;
}

void BufferSync::WriteToFile() {
    _file->Write(_buffer);
}

}  // namespace Corvane::Framework::Services::Analytics::SDK
