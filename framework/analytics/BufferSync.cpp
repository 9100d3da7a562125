#include "framework/analytics/BufferSync.h"

#include <exception>
#include <stdexcept>
#include <utility>

#include "engine/Application.h"
#include "framework/analytics/Adapters/HttpAdapter.h"
#include "framework/analytics/AnalyticsErrors.h"
#include "framework/analytics/AnalyticsSettings.h"
#include "framework/analytics/Libraries/EventUtils.h"
#include "framework/analytics/Libraries/File/AtomicFile.h"
#include "framework/core/Crypto/CryptoError.h"
#include "framework/core/File/EncryptedLocalReader.h"

namespace Corvane::Framework::Services::Analytics::SDK {

using Libraries::EventUtils;
using Libraries::File::AtomicFile;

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
    if (!config) {
        throw std::invalid_argument("the buffer needs the client's configuration");
    }
    _logger.Info("Buffer created");
    _filename = Engine::Application::persistentDataPath() + "/" + bufferFile;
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

Core::Crypto::RijndaelConverter& BufferSync::Converter() {
    if (!_converter) {
        _converter.emplace(EncryptionKey(), EncryptionIV());
    }
    return *_converter;
}

void BufferSync::LoadFromFile() {
    // A temporary left by a rewrite that was killed part way holds a list that is not the file's
    // (the new one before the swap, the old one after it); the file itself is whole.
    (void)AtomicFile::RemoveIfPresent(_filename + ".tmp");  // one that stays is replaced by the next rewrite
    try {
        Core::File::EncryptedLocalReader reader(_filename, EncryptionKey(), EncryptionIV());
        std::size_t lineNumber = 0;
        for (;;) {
            std::optional<std::string> line;
            try {
                line = reader.ReadLine();
            } catch (const Core::Crypto::CryptoError& e) {
                // The reader has consumed the line; the next one is read as usual.
                _logger.Error("Skipped line {0} of the buffer: it is not a readable record", ++lineNumber, e);
                continue;
            }
            if (!line) {
                break;
            }
            ++lineNumber;
            if (line->empty()) {
                continue;
            }
            try {
                _buffer.push_back(Entry{Event::FromJson(*line), {}});
            } catch (const EventFormatError& e) {
                _logger.Error("Skipped line {0} of the buffer: it is not a readable record", lineNumber, e);
            }
        }
        reader.Close();
    } catch (const std::exception& e) {
        _logger.Error("Failed to load from buffer", e);
    }
}

void BufferSync::SendFirstInQueue() {
    if (_isInProgress || _buffer.empty()) {
        return;
    }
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
    _isInProgress = false;
    WriteToFile();
    SendFirstInQueue();
}

void BufferSync::OnFailure() {
    _isSdkOnline = ZVAConfig::AnalyticsEventPayloadValueClientOffline;
    if (!_buffer.empty()) {
        Entry& head = _buffer.front();
        if (head.event.p) {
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
    try {
        Core::Crypto::RijndaelConverter& converter = Converter();
        std::size_t size = 0;
        for (Entry& entry : _buffer) {
            if (entry.line.empty()) {
                entry.line = converter.Encrypt(entry.event.ToJson());
            }
            size += entry.line.size() + 1;
        }
        std::string content;
        content.reserve(size);
        for (const Entry& entry : _buffer) {
            content += entry.line;
            content.push_back('\n');
        }
        AtomicFile::Replace(_filename, content);
    } catch (const std::exception& e) {
        _logger.Error("Failed to write buffer to file", e);
    }
}

}  // namespace Corvane::Framework::Services::Analytics::SDK
