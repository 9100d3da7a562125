#pragma once

#include <memory>
#include <string>

#include "framework/analytics/ThreadedBuffer.h"

namespace Corvane::Framework::Services::Analytics::SDK {

// The threaded buffer whose worker sleeps whenever no task can run (the queues are empty, or a
// Send waits for the send loop) and is woken by every change that lets one run. See
// ThreadedBuffer.
class BufferAsyncThreadOptimized final : public ThreadedBuffer {
public:
    BufferAsyncThreadOptimized(const std::string& bufferFile, std::shared_ptr<ZVAConfig> config,
                               Adapters::SceneAdapter* adapter);
};

}  // namespace Corvane::Framework::Services::Analytics::SDK
