#pragma once

#include <cstdint>
#include <deque>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/Object.h"
#include "framework/analytics/AbstractBuffer.h"
#include "framework/analytics/Adapters/SceneAdapter.h"
#include "framework/analytics/Libraries/File/BufferFile.h"
#include "framework/analytics/ZVAConfig.h"
#include "framework/core/Logging/Logger.h"

namespace Corvane::Framework::Services::Analytics::SDK {

// The synchronous event buffer: everything on the main thread. Records leave the list only when
// the server answered "ok" for them; a failed upload keeps the head (its "o" set to "0" in
// memory) and waits for the next Send or KickQueue. No timer, no back-off.
//
// The file holds one enciphered line of compact JSON per record, oldest first, and is rewritten
// whole, through a temporary and a rename, whenever a record comes or goes (and on Persist): a
// kill at any moment leaves the old or the new list. A rewrite that fails is logged at Error and
// goes no further; the list stays and the next rewrite tries again. At loading, a line that does
// not read as a record is logged and skipped; only a missing or unreadable file ends the loading.
class BufferSync final : public AbstractBuffer {
public:
    // The cipher of the file: settings shared with the store (AnalyticsSettings).
    static std::string EncryptionKey();
    static std::vector<std::uint8_t> EncryptionIV();

    // The buffer over <persistent data folder>/<bufferFile>: loads the file and starts
    // uploading its oldest record on the adapter.
    BufferSync(const std::string& bufferFile, std::shared_ptr<ZVAConfig> config,
               Adapters::SceneAdapter* adapter);
    ~BufferSync() override;

    // Sets the payload's "t" (the record's own) and "o" (the buffer's online flag), appends the
    // record, rewrites the file and starts uploading the oldest record.
    void Send(Event ev) override;
    void Persist() override;
    void KickQueue() override;
    // Nothing to do: the file holds every record not accepted yet.
    void DestroyBuffer() override;
    bool HasPendingEvents() const override;

    const std::string& FileName() const { return _filename; }

private:
    using Entry = Libraries::File::BufferFile::Entry;

    void LoadFromFile();
    void SendFirstInQueue();
    void OnSuccess();
    void OnFailure();
    void WriteToFile();

    std::string _filename;
    std::deque<Entry> _buffer;
    bool _isInProgress = false;
    Engine::Ref<Adapters::SceneAdapter> _adapter;
    std::shared_ptr<ZVAConfig> _config;
    Logging::Logger& _logger;
    std::string _isSdkOnline;
    std::optional<Libraries::File::BufferFile> _file;
    // Uploads in flight hold it weakly: a callback that outlives the buffer does nothing.
    std::shared_ptr<BufferSync*> _self;
};

}  // namespace Corvane::Framework::Services::Analytics::SDK
