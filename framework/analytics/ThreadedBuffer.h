#pragma once

#include <atomic>
#include <condition_variable>
#include <cstddef>
#include <cstdint>
#include <deque>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "engine/Coroutine.h"
#include "engine/Object.h"
#include "framework/analytics/AbstractBuffer.h"
#include "framework/analytics/Adapters/SceneAdapter.h"
#include "framework/analytics/BufferTask.h"
#include "framework/analytics/Libraries/File/BufferFile.h"
#include "framework/analytics/ZVAConfig.h"
#include "framework/core/Collections/ConcurrentQueue.h"
#include "framework/core/Logging/Logger.h"

namespace Corvane::Framework::Services::Analytics::SDK {

// The body of the two buffers that move the list and file work to a worker thread
// (BufferAsync, BufferAsyncThreadOptimized); they differ only in how the worker waits.
//
// Every operation becomes a task: Send queues Add, Persist and Send, Persist a Persist, KickQueue
// a Send. While an upload runs, new tasks go to the wait queue and reach the task queue when it
// ends; the accepted path puts RemoveHead and Persist into the priority queue, which the worker
// empties before the task queue. A Send task the worker takes holds it until the send loop, a
// frame-driven task on the scene adapter, has started the head on the main thread (one upload at
// a time, oldest first, exactly as BufferSync); without a send loop (no adapter, or its object is
// gone) a Send holds nothing. The file and its format are BufferSync's; every Persist rewrites it
// atomically. Records are buffered as built: the payload is not touched.
//
// The list is changed by the worker only and read by the main thread under one lock; the main
// thread copies the head before posting it. Send, Persist, KickQueue and HasPendingEvents may be
// called from any thread; construction, DestroyBuffer and destruction belong to the main thread,
// and so do the send loop and the upload callbacks (which change the configuration's online flag).
class ThreadedBuffer : public AbstractBuffer {
public:
    // The cipher of the file: settings shared with the store (AnalyticsSettings).
    static std::string EncryptionKey();
    static std::vector<std::uint8_t> EncryptionIV();

    // Stops the worker as DestroyBuffer does, when that has not been called.
    ~ThreadedBuffer() override;

    void Send(Event ev) override;
    void Persist() override;
    // Queues a Send when the list is not empty.
    void KickQueue() override;
    // Stops the worker (waiting for its step in progress, a file write included), applies the
    // tasks still queued (the priority ones first; Persist and Send do nothing then), rewrites
    // the file once and logs "BufferTaskQueue destroyed after ticks: {0}". The buffer stays
    // stopped: answers of an upload still in flight are ignored.
    void DestroyBuffer() override;
    // A task in the task or the wait queue (or in the worker's hands), a record in the list, or a
    // Send waiting for the send loop. The priority queue does not count.
    bool HasPendingEvents() const override;

    const std::string& FileName() const { return _filename; }

protected:
    // How the worker waits while no task can run: yielding between polls, or asleep until a
    // task is queued or the send loop lets it go on.
    enum class WorkerWait { Yield, Sleep };

    // The buffer over <persistent data folder>/<bufferFile>: loads the file, starts the worker
    // and the send loop on the adapter. Nothing is uploaded before the first Send or KickQueue.
    ThreadedBuffer(const std::string& bufferFile, std::shared_ptr<ZVAConfig> config,
                   Adapters::SceneAdapter* adapter, Logging::Logger& logger, WorkerWait wait);

private:
    using Entry = Libraries::File::BufferFile::Entry;
    using TaskQueue = Core::Collections::ConcurrentQueue<BufferTask>;

    // Marks the send loop as running for as long as its frame lives, however it ends.
    class SendLoopPresence;

    void LoadFromFile();
    void WriteToFile();
    void RunWorker();
    // One task, the priority queue first; false when none could be taken.
    bool ProcessNextTask(bool destroyProcessInAction);
    bool HasRunnableTask() const;
    // Queues the tasks to the wait queue while an upload runs, else to the task queue.
    void Enqueue(std::initializer_list<Enums::BufferTaskType> types, std::optional<Event> ev = std::nullopt);
    // The wait queue's tasks, in order, to the end of the task queue. Holds _enqueueLock.
    void MoveWaitingTasks();
    void ClearPendingSend();
    void WakeWorker();
    void StopWorker();

    static Engine::Coroutine SendLoop(std::weak_ptr<ThreadedBuffer*> self);
    void SendFirstInQueue();
    void OnSuccess();
    void OnFailure();

    std::string _filename;
    std::deque<Entry> _buffer;
    std::atomic<bool> _isInProgress{false};
    Engine::Ref<Adapters::SceneAdapter> _adapter;
    std::shared_ptr<ZVAConfig> _config;
    TaskQueue _taskQueue;
    TaskQueue _waitTaskQueue;
    TaskQueue _priorityTaskQueue;
    std::jthread _taskQueueThread;
    // The sleeping worker's signal: it waits for a runnable task or the stop.
    std::mutex _signalLock;
    std::condition_variable _signal;
    mutable std::mutex _syncLock;
    std::atomic<bool> _queueRunning{false};
    std::atomic<bool> _isWriteFileInProgress{false};
    std::atomic<bool> _processSendEventTask{false};
    Logging::Logger& _logger;

    const WorkerWait _wait;
    std::optional<Libraries::File::BufferFile> _file;
    // Makes the choice of queue and its enqueue one step against the end of an upload, which
    // clears _isInProgress and moves the wait queue over.
    std::mutex _enqueueLock;
    // The list's length, kept under _syncLock, read without it.
    std::atomic<std::size_t> _bufferCount{0};
    // Tasks in the task and wait queues, counted until the worker has applied them.
    std::atomic<int> _queuedTasks{0};
    // RemoveHead tasks queued and not applied yet: the accepted record is still the head.
    std::atomic<int> _removalsPending{0};
    std::atomic<bool> _sendLoopLive{false};
    bool _destroyed = false;
    // Uploads in flight and the send loop hold it weakly: a callback that outlives the buffer
    // does nothing.
    std::shared_ptr<ThreadedBuffer*> _self;
};

}  // namespace Corvane::Framework::Services::Analytics::SDK
