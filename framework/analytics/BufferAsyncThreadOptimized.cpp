/*
 * Builds the same threaded buffer with the sleeping wait, so that an idle worker does not keep
 * polling; the logger and the wait mode are all it chooses itself.
 */
#include "framework/analytics/BufferAsyncThreadOptimized.h"

#include <utility>

namespace Corvane::Framework::Services::Analytics::SDK {

BufferAsyncThreadOptimized::BufferAsyncThreadOptimized(const std::string& bufferFile,
                                                       std::shared_ptr<ZVAConfig> config,
                                                       Adapters::SceneAdapter* adapter)
    : ThreadedBuffer(bufferFile, std::move(config), adapter,
                     Logging::Logger::Factory::Create<BufferAsyncThreadOptimized>(), WorkerWait::Sleep) {}

}  // namespace Corvane::Framework::Services::Analytics::SDK
