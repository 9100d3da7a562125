#include "framework/analytics/ThreadedBuffer.h"

#include <algorithm>
#include <stdexcept>
#include <utility>

#include "base/ScopeGuard.h"
#include "engine/Application.h"
#include "framework/analytics/Adapters/HttpAdapter.h"
#include "framework/analytics/AnalyticsSettings.h"
#include "framework/analytics/Libraries/EventUtils.h"
#include "framework/core/Threading/ThreadUtils.h"

namespace Corvane::Framework::Services::Analytics::SDK {

using Enums::BufferTaskType;

class ThreadedBuffer::SendLoopPresence {
public:
    explicit SendLoopPresence(std::weak_ptr<ThreadedBuffer*> self) : _self(std::move(self)) {
        if (auto buffer = _self.lock()) {
            (*buffer)->_sendLoopLive = true;
        }
    }
    // The loop has ended (the buffer stopped, or the adapter's object went): nobody would take a
    // Send waiting for it, so the worker must not wait for one.
    ~SendLoopPresence() {
        if (auto buffer = _self.lock()) {
            (*buffer)->_sendLoopLive = false;
            (*buffer)->ClearPendingSend();
        }
    }
    SendLoopPresence(const SendLoopPresence&) = delete;
    SendLoopPresence& operator=(const SendLoopPresence&) = delete;

private:
    std::weak_ptr<ThreadedBuffer*> _self;
};

std::string ThreadedBuffer::EncryptionKey() {
    return AnalyticsSettings::EncryptionKey();
}

std::vector<std::uint8_t> ThreadedBuffer::EncryptionIV() {
    return AnalyticsSettings::EncryptionIV();
}

ThreadedBuffer::ThreadedBuffer(const std::string& bufferFile, std::shared_ptr<ZVAConfig> config,
                               Adapters::SceneAdapter* adapter, Logging::Logger& logger, WorkerWait wait)
    : _logger(logger), _wait(wait), _self(std::make_shared<ThreadedBuffer*>(this)) {
    if (!config) {
        throw std::invalid_argument("the buffer needs the client's configuration");
    }
    _logger.Info("Buffer created...");
    _filename = Engine::Application::persistentDataPath() + "/" + bufferFile;
    _file.emplace(_filename, _logger);
    _adapter = adapter;
    _config = std::move(config);
    LoadFromFile();
    _queueRunning = true;
    _taskQueueThread = Core::Threading::ThreadUtils::RunOnThread([this] { RunWorker(); });
    try {
        // The loop ends by itself, with the buffer or with the adapter's object.
        if (adapter != nullptr) {
            (void)adapter->StartCoroutine(SendLoop(_self));
        }
    } catch (...) {
        StopWorker();  // no destructor runs for a buffer that was never made
        throw;
    }
}

ThreadedBuffer::~ThreadedBuffer() {
    if (!_destroyed) {
        DestroyBuffer();
    }
}

void ThreadedBuffer::Send(Event ev) {
    Enqueue({BufferTaskType::Add, BufferTaskType::Persist, BufferTaskType::Send}, std::move(ev));
}

void ThreadedBuffer::Persist() {
    Enqueue({BufferTaskType::Persist});
}

void ThreadedBuffer::KickQueue() {
    if (_bufferCount > 0) {
        Enqueue({BufferTaskType::Send});
    }
}

bool ThreadedBuffer::HasPendingEvents() const {
    // In this order: the worker adds a record to the list (or takes the mark) before it stops
    // counting the task, so nothing slips between the reads.
    return _queuedTasks > 0 || _processSendEventTask || _bufferCount > 0;
}

void ThreadedBuffer::DestroyBuffer() {
    _isInProgress = false;
    StopWorker();
    {
        std::lock_guard lock(_enqueueLock);
        MoveWaitingTasks();
    }
    _processSendEventTask = false;
    // The priority queue first: a record the server accepted leaves the list and the file.
    while (ProcessNextTask(true)) {
    }
    // The worker has been joined, so a write of its own has ended; the count is for the log.
    int ticks = 0;
    while (_isWriteFileInProgress) {
        ++ticks;
        std::this_thread::yield();
    }
    WriteToFile();
    _destroyed = true;
    _logger.Info("BufferTaskQueue destroyed after ticks: {0}", ticks);
}

void ThreadedBuffer::LoadFromFile() {
    std::lock_guard lock(_syncLock);
    _file->Load(_buffer);
    _bufferCount = _buffer.size();
}

void ThreadedBuffer::WriteToFile() {
    std::lock_guard lock(_syncLock);
    _isWriteFileInProgress = true;
    Base::ScopeGuard done([this] { _isWriteFileInProgress = false; });
    _file->Write(_buffer);
}

void ThreadedBuffer::RunWorker() {
    while (_queueRunning) {
        if (ProcessNextTask(false)) {
            continue;
        }
        if (_wait == WorkerWait::Yield) {
            std::this_thread::yield();
            continue;
        }
        std::unique_lock lock(_signalLock);
        _signal.wait(lock, [this] { return !_queueRunning || HasRunnableTask(); });
    }
}

bool ThreadedBuffer::HasRunnableTask() const {
    return !_processSendEventTask && (_priorityTaskQueue.Count() > 0 || _taskQueue.Count() > 0);
}

bool ThreadedBuffer::ProcessNextTask(bool destroyProcessInAction) {
    // A Send that was taken holds everything until the send loop has seen it.
    if (_processSendEventTask) {
        return false;
    }
    // The worker (or, once it has been joined, DestroyBuffer) is the only one taking tasks, so a
    // queue that holds one still holds it at the Dequeue.
    std::optional<BufferTask> task;
    bool counted = false;
    if (_priorityTaskQueue.Count() > 0) {
        task.emplace(_priorityTaskQueue.Dequeue());
    } else if (_taskQueue.Count() > 0) {
        task.emplace(_taskQueue.Dequeue());
        counted = true;
    } else {
        return false;
    }
    switch (task->Type) {
        case BufferTaskType::Add:
            if (task->TaskEvent) {
                std::lock_guard lock(_syncLock);
                _buffer.push_back(Entry{std::move(*task->TaskEvent), {}});
                _bufferCount = _buffer.size();
            }
            break;
        case BufferTaskType::RemoveHead: {
            std::lock_guard lock(_syncLock);
            if (!_buffer.empty()) {
                _buffer.pop_front();
            }
            _bufferCount = _buffer.size();
        }
            --_removalsPending;
            break;
        case BufferTaskType::Persist:
            if (!destroyProcessInAction) {
                WriteToFile();
            }
            break;
        case BufferTaskType::Send:
            if (!destroyProcessInAction) {
                _processSendEventTask = true;
                // Without a send loop nobody would let the worker go on.
                if (!_sendLoopLive) {
                    _processSendEventTask = false;
                }
            }
            break;
    }
    if (counted) {
        --_queuedTasks;
    }
    return true;
}

void ThreadedBuffer::Enqueue(std::initializer_list<BufferTaskType> types, std::optional<Event> ev) {
    bool runnable = false;
    {
        std::lock_guard lock(_enqueueLock);
        runnable = !_isInProgress;
        TaskQueue& queue = runnable ? _taskQueue : _waitTaskQueue;
        _queuedTasks += static_cast<int>(types.size());
        for (BufferTaskType type : types) {
            queue.Enqueue(BufferTask(type, type == BufferTaskType::Add ? std::move(ev) : std::nullopt));
        }
    }
    if (runnable) {
        WakeWorker();
    }
}

void ThreadedBuffer::MoveWaitingTasks() {
    // Only the main thread takes from the wait queue.
    while (_waitTaskQueue.Count() > 0) {
        _taskQueue.Enqueue(_waitTaskQueue.Dequeue());
    }
}

void ThreadedBuffer::ClearPendingSend() {
    _processSendEventTask = false;
    WakeWorker();
}

void ThreadedBuffer::WakeWorker() {
    // Called after every change that may let a task run. When none can run yet, the change that
    // will let one run wakes the worker itself: of two changes made at once, each looks after its
    // own, so one of them sees both.
    if (_wait != WorkerWait::Sleep || !HasRunnableTask()) {
        return;
    }
    // Taking the lock orders the change before the worker's next look at its predicate: either
    // it sees the change, or it is already waiting and gets the notification.
    { std::lock_guard lock(_signalLock); }
    _signal.notify_one();
}

void ThreadedBuffer::StopWorker() {
    _queueRunning = false;
    if (_wait == WorkerWait::Sleep) {
        { std::lock_guard lock(_signalLock); }
        _signal.notify_one();
    }
    if (_taskQueueThread.joinable()) {
        _taskQueueThread.join();
    }
}

Engine::Coroutine ThreadedBuffer::SendLoop(std::weak_ptr<ThreadedBuffer*> self) {
    SendLoopPresence presence(self);
    for (;;) {
        {
            std::shared_ptr<ThreadedBuffer*> buffer = self.lock();
            if (!buffer || !(*buffer)->_queueRunning) {
                co_return;
            }
            if ((*buffer)->_processSendEventTask) {
                (*buffer)->SendFirstInQueue();
            }
        }
        co_await Engine::NextFrame{};
    }
}

void ThreadedBuffer::SendFirstInQueue() {
    // The worker is held by the mark meanwhile: it takes no lock and changes nothing.
    std::optional<Event> head;
    if (!_isInProgress) {
        if (_removalsPending > 0) {
            // A Send taken before the accepted path queued its RemoveHead: the accepted record is
            // still the head. Ask again behind the removal rather than post it a second time.
            ClearPendingSend();
            Enqueue({BufferTaskType::Send});
            return;
        }
        std::lock_guard lock(_syncLock);
        if (!_buffer.empty()) {
            head = _buffer.front().event;
        }
    }
    if (!head) {
        ClearPendingSend();
        return;
    }
    _isInProgress = true;
    ClearPendingSend();
    std::weak_ptr<ThreadedBuffer*> self = _self;
    Adapters::HttpAdapter::SendEvent(
        _adapter.Get(), *_config, *head,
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

void ThreadedBuffer::OnSuccess() {
    if (!_queueRunning) {
        return;  // stopped for good; the record stays in the file and goes again after a restart
    }
    _config->SetSDKOnline();
    // Queued before the upload counts as ended, so no Send can reach the send loop ahead of it.
    ++_removalsPending;
    _priorityTaskQueue.Enqueue(BufferTask(BufferTaskType::RemoveHead, std::nullopt));
    _priorityTaskQueue.Enqueue(BufferTask(BufferTaskType::Persist, std::nullopt));
    {
        std::lock_guard lock(_enqueueLock);
        _isInProgress = false;
        _processSendEventTask = false;
        MoveWaitingTasks();
        // Records stay besides the accepted ones still to be removed (read in this order, a
        // removal in between can only make the count too high: one Send too many does nothing).
        const std::size_t listed = _bufferCount;
        const std::size_t removing = static_cast<std::size_t>(std::max(0, _removalsPending.load()));
        if (listed > removing) {
            ++_queuedTasks;
            _taskQueue.Enqueue(BufferTask(BufferTaskType::Send, std::nullopt));
        }
    }
    WakeWorker();
}

void ThreadedBuffer::OnFailure() {
    if (!_queueRunning) {
        return;
    }
    _config->SetSDKOffline();
    {
        std::lock_guard lock(_syncLock);
        if (!_buffer.empty() && _buffer.front().event.p) {
            Entry& head = _buffer.front();
            Libraries::EventUtils::AddOnlineStatusToPayload(head.event, _config->IsSDKOnline());
            head.line.clear();  // its file copy keeps the old flag until the next rewrite
        }
    }
    {
        std::lock_guard lock(_enqueueLock);
        _isInProgress = false;
        _processSendEventTask = false;
        MoveWaitingTasks();
    }
    WakeWorker();
}

}  // namespace Corvane::Framework::Services::Analytics::SDK
