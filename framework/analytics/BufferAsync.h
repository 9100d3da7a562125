#pragma once

#include <memory>
#include <string>

#include "framework/analytics/ThreadedBuffer.h"

namespace Corvane::Framework::Services::Analytics::SDK {

// The threaded buffer whose worker polls its queues while it runs, yielding the processor
// between polls that find nothing to do. See ThreadedBuffer.
class BufferAsync final : public ThreadedBuffer {
public:
    BufferAsync(const std::string& bufferFile, std::shared_ptr<ZVAConfig> config,
                Adapters::SceneAdapter* adapter);
};

}  // namespace Corvane::Framework::Services::Analytics::SDK
