/*
 * Builds a threaded buffer with a logger of its own and the yielding wait; the queueing and
 * uploading are left to the base class.
 */
#include "framework/analytics/BufferAsync.h"

#include <utility>

namespace Corvane::Framework::Services::Analytics::SDK {

BufferAsync::BufferAsync(const std::string& bufferFile, std::shared_ptr<ZVAConfig> config,
                         Adapters::SceneAdapter* adapter)
    : ThreadedBuffer(bufferFile, std::move(config), adapter, Logging::Logger::Factory::Create<BufferAsync>(),
                     WorkerWait::Yield) {}

}  // namespace Corvane::Framework::Services::Analytics::SDK
